// The i2c-dev adapter on a temporary sysfs tree and fake system calls: which
// buses it lists and opens, the transfers it forms, how addresses are mapped
// and refused, how kernel errors become statuses, and how each adapter driver
// of the behaviour table fares with an empty bus, a stalled adapter and an
// unplug.
#include "adapter/AdapterStatus.h"
#include "i2cdev/KernelI2cSystemCalls.h"
#include "i2cdev/LinuxI2cAdapter.h"
#include "link/ChipLink.h"
#include "support/FakeI2cSystemCalls.h"
#include "support/I2cDriverBehaviours.h"
#include "support/SysfsTree.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <linux/i2c.h>

class tst_LinuxI2cAdapter : public QObject
{
    Q_OBJECT

private slots:
    void listsTheUsbAdaptersOnly_data();
    void listsTheUsbAdaptersOnly();
    void noUsbAdapterOpensNothing_data();
    void noUsbAdapterOpensNothing();
    void deviceSelection_data();
    void deviceSelection();
    void openChecksTheAdapter_data();
    void openChecksTheAdapter();
    void functionsReadAgainOnce_data();
    void functionsReadAgainOnce();
    void transfersFormed_data();
    void transfersFormed();
    void kernelErrorsBecomeStatuses_data();
    void kernelErrorsBecomeStatuses();
    void aTransferMustMoveEveryMessage_data();
    void aTransferMustMoveEveryMessage();
    void addressRule_data();
    void addressRule();
    void nothingSentWhileClosed();
    void eachProblemReportedOnce();

    // Every driver of the behaviour table.
    void chargerWorkAndTestMode_data();
    void chargerWorkAndTestMode();
    void emptyBusReadFailsWithinTheBound_data();
    void emptyBusReadFailsWithinTheBound();
    void stalledAdapterWaitedForOnce_data();
    void stalledAdapterWaitedForOnce();
    void unplugClosesTheNodeAtOnce_data();
    void unplugClosesTheNodeAtOnce();
    void unplugMidTransferIsAnUnplug_data();
    void unplugMidTransferIsAnUnplug();
    void unplugWhileQuietIsAnUnplug();
    void errorsMeanWhatTheirDriverSays_data();
    void errorsMeanWhatTheirDriverSays();
    void aSecondProgramIsToldWhoHoldsTheLock();
};

namespace {
QString settingsFile()
{
    // A fixed path that no test here writes. It is only handed to I2cAddressMap and shows up in
    // the expected text when the test address is unset.
    return QStringLiteral("/home/user/.config/mz510x/mz510xEV.ini");
}

const I2cDriverBehaviour &driverRow(const QString &row)
{
    const QList<I2cDriverBehaviour> &drivers = i2cDriverBehaviours();
    // Gives the first behaviour whose row name equals row. The name must be in the table, since
    // the result of find_if is used without an end check.
    return *std::find_if(drivers.begin(), drivers.end(), [&](const I2cDriverBehaviour &d) { return d.row == row; });
}

int driverIndex(const QString &row)
{
    // The reference's distance from the list's first element. driverIndex(name) thus gives the
    // same value addDriverRows puts in that driver's data row.
    return int(&driverRow(row) - i2cDriverBehaviours().data());
}

// One data row per driver of the table (or per USB driver), by its index.
void addDriverRows(bool usbOnly)
{
    // Each row carries the driver's index into i2cDriverBehaviours(), named by the driver's row
    // name.
    QTest::addColumn<int>("driver");
    const QList<I2cDriverBehaviour> &drivers = i2cDriverBehaviours();
    for (int row = 0; row < drivers.size(); ++row) {
        // With usbOnly, drivers with an empty usbId are left out. These are the buses of the
        // computer itself.
        if (!usbOnly || !drivers[row].usbId.isEmpty())
            QTest::newRow(qPrintable(drivers[row].row)) << row;
    }
}

QStringList boundSet()
{
    // The two calls that bound transfers after a USB adapter is opened: a timeout of
    // TransferBoundMs, 250 ms as the row "transfers cannot be bounded" spells out, and no retries.
    // A bus of the computer gets neither.
    return {QStringLiteral("timeout %1 ms").arg(LinuxI2cAdapter::TransferBoundMs), QStringLiteral("retries 0")};
}

// A machine with the mainboard's SMBus (i2c-0), a USB bridge whose name holds
// a comma (i2c-7, an MCP2221 renamed) and an i2c-tiny-usb (i2c-3); the adapter
// on fake system calls.
struct Bench
{
    SysfsTree tree;
    // Points at the fake owned by adapter, so it is valid as long as adapter lives. Tests use it
    // to set errors and to read the recorded calls.
    FakeI2cSystemCalls *system = nullptr;
    // Every text the adapter reports through its problem handler, in order.
    QStringList problems;
    std::unique_ptr<LinuxI2cAdapter> adapter;

    // An empty selection lets the adapter choose among USB buses. testAddress is the "I2C Test
    // Address" setting the address map uses. usbBuses false leaves only the mainboard's i2c-0.
    explicit Bench(LinuxI2cAdapter::Selection selection = {}, const QString &testAddress = {}, bool usbBuses = true,
                   SysfsTree::Kernel kernel = SysfsTree::Kernel::Linux6_12)
        : tree(kernel)
    {
        tree.addAdapter(0, driverRow("mainboard SMBus"));
        if (usbBuses) {
            I2cDriverBehaviour bridge = driverRow("MCP2221");
            // A comma in the bridge's name checks that listing and opening survive a separator
            // inside a name.
            bridge.adapterName = "USB SMBus bridge, port 1";
            tree.addAdapter(7, bridge, "1-2");
            tree.addAdapter(3, driverRow("i2c-tiny-usb"), "1-3");
        }
        auto calls = std::make_unique<FakeI2cSystemCalls>();
        // The pointer is taken before the move hands the fake over to the adapter.
        system = calls.get();
        adapter = std::make_unique<LinuxI2cAdapter>(std::move(calls), SysfsI2cBuses(tree.root()),
                                                    I2cAddressMap(testAddress, settingsFile()), selection);
        // The handler captures this, so a Bench must stay where it was built.
        adapter->setProblemHandler([this](const QString &text) { problems << text; });
    }

    // Opens i2c-7 and forgets the calls that took.
    void open()
    {
        QString name = QStringLiteral("i2c-7");
        QCOMPARE(adapter->AdapterOpen(name), AdapterStatus::Ok);
        // Clearing the record leaves a test only the calls of its own steps.
        system->calls.clear();
    }
};

// One adapter of the behaviour table at i2c-7 with the program's link on top,
// opened as start-up opens it (a bus of the computer named and agreed to).
struct DriverBench
{
    // The table row this bench imitates. Its fields give the expected errors, timings and names.
    const I2cDriverBehaviour &driver;
    SysfsTree tree;
    FakeI2cSystemCalls *system = nullptr;
    QStringList problems;
    std::unique_ptr<LinuxI2cAdapter> adapter;
    std::unique_ptr<ChipLink> link;

    explicit DriverBench(int row)
        : driver(i2cDriverBehaviours()[row])
    {
        // The one bus: i2c-7 at port 1-2 with serial 0001A2B3, the values the expected adapter
        // names hold.
        tree.addAdapter(7, driver, "1-2", "0001A2B3");
        auto calls = std::make_unique<FakeI2cSystemCalls>();
        system = calls.get();
        // The fake answers and fails the way this driver does.
        system->play(driver);
        LinuxI2cAdapter::Selection selection;
        // A driver with an empty usbId sits on a bus of the computer. Such a bus is opened only
        // when named and agreed to, so "/dev/i2c-7" is passed with true, the same two fields
        // deviceSelection uses.
        if (driver.usbId.isEmpty())
            selection = {QStringLiteral("/dev/i2c-7"), true};
        adapter = std::make_unique<LinuxI2cAdapter>(std::move(calls), SysfsI2cBuses(tree.root()),
                                                    I2cAddressMap(QStringLiteral("0x42"), settingsFile()), selection);
        adapter->setProblemHandler([this](const QString &text) { problems << text; });
        // Declared after adapter, so it is destroyed before the adapter it works on.
        link = std::make_unique<ChipLink>(*adapter);
    }

    bool open()
    {
        // The link chooses the device as start-up does. The calls of the open are cleared, so only
        // those of later steps remain.
        const bool opened = link->openFirstFreeDevice();
        system->calls.clear();
        return opened;
    }

    qint32 readChargeCurrent()
    {
        quint16 word = 0;
        // Charger register 0x14 is read through the link, so the link's retries come into play.
        // The link's status comes back, 0 on success.
        return link->readChargerWord(0x14, word);
    }

    // The calls whose text contains kind: "read-word" counts the read attempts that reached the
    // fake.
    QStringList callsOf(const QString &kind) const { return system->calls.filter(kind); }
};
} // namespace

void tst_LinuxI2cAdapter::listsTheUsbAdaptersOnly_data()
{
    QTest::addColumn<int>("kernel");
    // Both sysfs layouts must give the same list and the same open.
    QTest::newRow("Linux 6.12") << int(SysfsTree::Kernel::Linux6_12);
    QTest::newRow("before Linux 6.12") << int(SysfsTree::Kernel::Before6_12);
}

void tst_LinuxI2cAdapter::listsTheUsbAdaptersOnly()
{
    QFETCH(int, kernel);
    Bench bench({}, {}, true, SysfsTree::Kernel(kernel));
    qint32 count = 0;
    QString names;
    bench.adapter->AdapterListFree(1, count, names);
    // Two of the three buses: the mainboard's i2c-0 is not USB and is left out. In the list i2c-3
    // comes first, and "bridge, port 1" appears with its comma turned into a space.
    QCOMPARE(count, 2);
    // The comma inside the bridge's name would split the list.
    QCOMPARE(names, QString("i2c-3 i2c-tiny-usb at bus 001 device 004 (USB 0403:c631 at port 1-3),"
                            "i2c-7 USB SMBus bridge  port 1 (USB 04d8:00dd at port 1-2)"));

    ChipLink link(*bench.adapter);
    // With no selection the link opens the first listed adapter, i2c-3.
    QVERIFY(link.openFirstFreeDevice());
    QCOMPARE(link.adapterName(), QString("i2c-3 i2c-tiny-usb at bus 001 device 004 (USB 0403:c631 at port 1-3)"));
    // A USB adapter is opened, locked and asked for its functions, and then its transfers are
    // bounded.
    QCOMPARE(bench.system->calls, QStringList({"open /dev/i2c-3", "lock", "functions"}) + boundSet());
    QVERIFY(bench.problems.isEmpty());
}

void tst_LinuxI2cAdapter::noUsbAdapterOpensNothing_data()
{
    QTest::addColumn<bool>("withMainboardBus");
    QTest::addColumn<bool>("withTuner");
    QTest::newRow("only the mainboard's SMBus") << true << false;
    QTest::newRow("no I2C bus at all") << false << false;
    // Below USB, but no adapter: the first free bus of that kind was opened unasked.
    QTest::newRow("a TV stick's tuner bus") << false << true;
}

void tst_LinuxI2cAdapter::noUsbAdapterOpensNothing()
{
    QFETCH(bool, withMainboardBus);
    QFETCH(bool, withTuner);
    // Without the USB buses only the mainboard's i2c-0 is there to begin with.
    Bench bench({}, {}, false);
    if (!withMainboardBus)
        bench.tree.removeBus(0);
    if (withTuner) {
        // An i2c-tiny-usb behaviour renamed em28xx at port 1-4: below USB, but not a driver of a
        // USB-to-I2C adapter.
        I2cDriverBehaviour tuner = driverRow("i2c-tiny-usb");
        tuner.driver = "em28xx";
        tuner.adapterName = "em28xx #0";
        bench.tree.addAdapter(5, tuner, "1-4");
    }
    ChipLink link(*bench.adapter);
    QVERIFY(!link.openFirstFreeDevice());
    // Not a single bus is opened.
    QVERIFY(bench.system->calls.isEmpty());
    // A single problem says that none was found and why each bus was left alone.
    QCOMPARE(bench.problems.size(), 1);
    QVERIFY(bench.problems.first().startsWith("No USB I2C adapter found"));
    QCOMPARE(bench.problems.first().contains(" Left alone: i2c-0 SMBus I801 adapter at efa0, not attached through "
                                             "USB: a bus of this computer (driver i801_smbus)."),
             withMainboardBus);
    QCOMPARE(bench.problems.first().contains(" Left alone: i2c-5 em28xx #0 (USB 0403:c631 at port 1-4), below USB, but "
                                             "its driver (em28xx) is not one of a USB-to-I2C adapter"),
             withTuner);
}

void tst_LinuxI2cAdapter::deviceSelection_data()
{
    QTest::addColumn<QString>("devicePath");
    QTest::addColumn<bool>("allowNonUsb");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<qint16>("openStatus");
    QTest::addColumn<QStringList>("calls");

    // A named USB node is listed alone and opened with the bound.
    QTest::newRow("USB node") << "/dev/i2c-7" << false << "i2c-7 USB SMBus bridge  port 1 (USB 04d8:00dd at port 1-2)"
                              << AdapterStatus::Ok << QStringList{"open /dev/i2c-7", "lock", "functions"} + boundSet();
    // A bus of the computer named without agreement is neither listed nor opened: NotUsbAdapter,
    // with no system call.
    QTest::newRow("mainboard bus, not agreed")
        << "/dev/i2c-0" << false << "" << AdapterStatus::NotUsbAdapter << QStringList{};
    // Its own drivers keep their timeout and retries: i2c-dev would set ours for them too, until reboot.
    QTest::newRow("mainboard bus, agreed") << "/dev/i2c-0" << true << "i2c-0 SMBus I801 adapter at efa0"
                                           << AdapterStatus::Ok << QStringList{"open /dev/i2c-0", "lock", "functions"};
    // A node with no bus in sysfs is not listed, and opening it gives Unplugged without trying the
    // node.
    QTest::newRow("bus that does not exist") << "/dev/i2c-9" << true << "" << AdapterStatus::Unplugged << QStringList{};
}

void tst_LinuxI2cAdapter::deviceSelection()
{
    QFETCH(QString, devicePath);
    QFETCH(bool, allowNonUsb);
    QFETCH(QString, listed);
    QFETCH(qint16, openStatus);
    QFETCH(QStringList, calls);
    // The selection's two fields: the device path named, and whether a bus that is not USB is
    // agreed to.
    Bench bench({devicePath, allowNonUsb});
    qint32 count = 0;
    QString names;
    bench.adapter->AdapterListFree(1, count, names);
    // At most the named bus is listed, never the others.
    QCOMPARE(count, listed.isEmpty() ? 0 : 1);
    QCOMPARE(names, listed);
    // A problem is reported exactly when nothing is listed.
    QCOMPARE(bench.problems.isEmpty(), !listed.isEmpty());

    // Opening by name keeps to the same rule, listed or not.
    QString name = devicePath.mid(5);
    // devicePath.mid(5) dropped "/dev/", so "/dev/i2c-7" is opened as "i2c-7".
    QCOMPARE(bench.adapter->AdapterOpen(name), openStatus);
    QCOMPARE(bench.system->calls, calls);
    // The agreement covers that bus only.
    QString other = QStringLiteral("i2c-0");
    // Skipped for the i2c-0 row itself, where that bus was agreed to and is already open.
    if (devicePath != "/dev/i2c-0")
        QCOMPARE(bench.adapter->AdapterOpen(other), AdapterStatus::NotUsbAdapter);
}

void tst_LinuxI2cAdapter::openChecksTheAdapter_data()
{
    QTest::addColumn<int>("openErrno");
    QTest::addColumn<QString>("lockHolder");
    QTest::addColumn<quint64>("functions");
    QTest::addColumn<int>("timeoutErrno");
    QTest::addColumn<qint16>("status");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("problem");

    // The full open of a USB adapter. The fake hands out descriptor 5, so "close 5" closes that
    // node.
    const QStringList opened = QStringList{"open /dev/i2c-7", "lock", "functions"} + boundSet();
    // An adapter refused once its functions are known is closed at once.
    const QStringList words{"open /dev/i2c-7", "lock", "functions", "close 5"};
    QTest::newRow("SMBus words and plain I2C")
        << 0 << QString() << quint64(I2C_FUNC_I2C | I2C_FUNC_SMBUS_WORD_DATA) << 0 << AdapterStatus::Ok << opened << "";
    // The kernel emulates the words over plain I2C.
    QTest::newRow("plain I2C only") << 0 << QString() << quint64(I2C_FUNC_I2C) << 0 << AdapterStatus::Ok << opened
                                    << "";
    // Test mode is refused later, per transfer.
    QTest::newRow("SMBus only") << 0 << QString() << quint64(I2C_FUNC_SMBUS_WORD_DATA | I2C_FUNC_SMBUS_BYTE_DATA) << 0
                                << AdapterStatus::Ok << opened << "";
    // Word reads and byte transfers, but neither word writes nor plain I2C.
    QTest::newRow("no word writes") << 0 << QString()
                                    << quint64(I2C_FUNC_SMBUS_READ_WORD_DATA | I2C_FUNC_SMBUS_BYTE_DATA) << 0
                                    << AdapterStatus::NotSupported << words
                                    << "neither SMBus word transfers nor plain I2C";
    // open fails with EACCES, so there is nothing to close. The advice names the udev rule.
    QTest::newRow("permission denied")
        << EACCES << QString() << quint64(I2C_FUNC_I2C) << 0 << AdapterStatus::AccessDenied
        << QStringList{"open /dev/i2c-7"}
        << "Install the udev rule 60-mz510x-i2c.rules, then log in at this computer's own screen or join the group";
    // The timeout call fails with EINVAL, so the node is closed at once and retries are never set.
    QTest::newRow("transfers cannot be bounded")
        << 0 << QString() << quint64(I2C_FUNC_I2C) << EINVAL << AdapterStatus::InvalidArgument
        << QStringList{"open /dev/i2c-7", "lock", "functions", "timeout 250 ms", "close 5"}
        << "bounding its transfers failed (" + qt_error_string(EINVAL) + ")";
    // The lock names a holder. The node is closed before its functions are asked, and the problem
    // names the holder.
    QTest::newRow("in use by another program")
        << 0 << QString("mz510x-evsw, process 1234") << quint64(I2C_FUNC_I2C) << 0 << AdapterStatus::InUse
        << QStringList{"open /dev/i2c-7", "lock", "close 5"}
        << "is in use by mz510x-evsw, process 1234; end that program, or name another adapter with --adapter";
    // ENOENT means no device node. The status is IoError, and the advice is to load i2c-dev.
    QTest::newRow("no device node") << ENOENT << QString() << quint64(I2C_FUNC_I2C) << 0 << AdapterStatus::IoError
                                    << QStringList{"open /dev/i2c-7"} << "sudo modprobe i2c-dev";
}

void tst_LinuxI2cAdapter::openChecksTheAdapter()
{
    QFETCH(int, openErrno);
    QFETCH(QString, lockHolder);
    QFETCH(quint64, functions);
    QFETCH(int, timeoutErrno);
    QFETCH(qint16, status);
    QFETCH(QStringList, calls);
    QFETCH(QString, problem);
    Bench bench;
    bench.system->openErrno = openErrno;
    bench.system->lockHolder = lockHolder;
    bench.system->functionBits = functions;
    bench.system->timeoutErrno = timeoutErrno;
    // The full label as listed is accepted as a name too.
    QString name = QStringLiteral("i2c-7 USB SMBus bridge  port 1 (USB 04d8:00dd at port 1-2)");
    QCOMPARE(bench.adapter->AdapterOpen(name), status);
    QCOMPARE(bench.system->calls, calls);
    QCOMPARE(bench.problems.size(), problem.isEmpty() ? 0 : 1);
    if (!problem.isEmpty())
        QVERIFY2(bench.problems.first().contains(problem), qPrintable(bench.problems.first()));
    // A refused adapter is not open: nothing goes to the bus.
    qint16 command = 0x14;
    qint16 word = 0;
    // After a refusal the read gets NotOpen. After a successful open it must not.
    QCOMPARE(bench.adapter->AdapterSmbReadWord(command, word, 18) == AdapterStatus::NotOpen, status != 0);
}

void tst_LinuxI2cAdapter::functionsReadAgainOnce_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("error"); // 0: the read answers no functions at all
    QTest::addColumn<bool>("busGone");
    QTest::addColumn<qint16>("status");
    QTest::addColumn<QString>("problem");

    // i2c-tiny-usb answers 0 when its USB request fails.
    QTest::newRow("answers 0 once") << 1 << 0 << false << AdapterStatus::Ok << "";
    // A single failure, either an answer of 0 or EIO, is followed by one more read that succeeds,
    // so the open still succeeds.
    QTest::newRow("fails once") << 1 << EIO << false << AdapterStatus::Ok << "";
    // Two failures in a row end the open with IoError, and the text tells which kind came back.
    QTest::newRow("answers 0 twice") << 2 << 0 << false << AdapterStatus::IoError
                                     << "it answered twice that it can do no transfer at all";
    QTest::newRow("fails twice") << 2 << EIO << false << AdapterStatus::IoError
                                 << "reading which transfers it can do failed twice (" + qt_error_string(EIO) + ")";
    // ENODEV with the bus already gone from sysfs: the open gives Unplugged, not IoError.
    QTest::newRow("unplugged while opened")
        << 2 << ENODEV << true << AdapterStatus::Unplugged << "went away while it was being opened";
}

void tst_LinuxI2cAdapter::functionsReadAgainOnce()
{
    QFETCH(int, failures);
    QFETCH(int, error);
    QFETCH(bool, busGone);
    QFETCH(qint16, status);
    QFETCH(QString, problem);
    Bench bench;
    bench.system->functionsFailures = failures;
    bench.system->functionsErrno = error;
    if (busGone)
        bench.system->onOpen = [&bench] { bench.tree.removeBus(7); };
    QString name = QStringLiteral("i2c-7");
    QCOMPARE(bench.adapter->AdapterOpen(name), status);
    const QStringList read{"open /dev/i2c-7", "lock", "functions", "functions"};
    // The functions are read exactly twice, followed by the bound on success or the close on
    // failure.
    QCOMPARE(bench.system->calls, read + (status == AdapterStatus::Ok ? boundSet() : QStringList{"close 5"}));
    QCOMPARE(bench.problems.size(), problem.isEmpty() ? 0 : 1);
    if (!problem.isEmpty())
        QVERIFY2(bench.problems.first().contains(problem), qPrintable(bench.problems.first()));
}

void tst_LinuxI2cAdapter::transfersFormed_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("reg");
    QTest::addColumn<QByteArray>("data"); // written, or read back in bus order
    QTest::addColumn<QStringList>("calls");

    // SMBus address 18 goes out as the 7-bit 0x09, half of it. The two bytes arrive LSB first as
    // word 0xF902.
    QTest::newRow("SMBus word read") << "smb-read" << 18 << 0x12 << QByteArray("\x02\xF9", 2)
                                     << QStringList{"address 0x09", "read-word 0x12"};
    // 0x8000 goes out as one SMBus word write, its top bit intact.
    QTest::newRow("SMBus word write, MSB set") << "smb-write" << 18 << 0x14 << QByteArray("\x00\x80", 2)
                                               << QStringList{"address 0x09", "write-word 0x14 8000"};
    // The caller has set bit 7 of the register already: it goes out unchanged,
    // then a repeated start and the read, in one transaction.
    QTest::newRow("I2C two-byte read") << "block-read" << 1 << 0x94 << QByteArray("\x34\x12", 2)
                                       << QStringList{"address 0x42", "transfer 0x42 w 94 | 0x42 r 2"};
    // Address 18 again becomes 0x09. The register byte and the word LSB first, 00 80 for 0x8000,
    // go in a single write message.
    QTest::newRow("I2C two-byte write, LSB first") << "block-write" << 18 << 0x01 << QByteArray("\x00\x80", 2)
                                                   << QStringList{"address 0x09", "transfer 0x09 w 01 00 80"};
    // Address 1 stands for the test address, here 0x42 from the setting Bench is given.
    QTest::newRow("I2C byte read") << "byte-read" << 1 << 0x20 << QByteArray("\xA5", 1)
                                   << QStringList{"address 0x42", "transfer 0x42 w 20 | 0x42 r 1"};
    QTest::newRow("I2C byte write") << "byte-write" << 1 << 0x08 << QByteArray("\x5A", 1)
                                    << QStringList{"address 0x42", "transfer 0x42 w 08 5A"};
}

void tst_LinuxI2cAdapter::transfersFormed()
{
    QFETCH(QString, operation);
    QFETCH(int, address);
    QFETCH(int, reg);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, calls);
    Bench bench({}, QStringLiteral("0x42"));
    bench.open();
    bench.system->bytesToRead = data;
    // The fake's word is built LSB first from the same bytes: 0x02 | 0xF9 << 8 is 0xF902.
    // Single-byte rows use byte 0 only.
    bench.system->wordToRead = quint16(quint8(data.at(0)) | quint8(data.size() > 1 ? data.at(1) : 0) << 8);
    qint16 deviceAddress = qint16(address);
    qint16 registerNumber = qint16(reg);
    qint16 count = qint16(data.size());
    qint16 status = -1;
    if (operation == "smb-read") {
        qint16 word = 0;
        status = bench.adapter->AdapterSmbReadWord(registerNumber, word, deviceAddress);
        // 0xF902 is 63746, and as a signed 16-bit value 63746 - 65536 = -1790.
        QCOMPARE(word, qint16(0xF902 - 0x10000)); // arrives two's complement
    } else if (operation == "smb-write") {
        // -32768 has the bit pattern 0x8000, the row's "write-word 0x14 8000".
        qint16 word = qint16(-32768);
        status = bench.adapter->AdapterSmbWriteWord(registerNumber, word, deviceAddress);
        // AdapterWriteStatus gives the status of the last write.
        QCOMPARE(bench.adapter->AdapterWriteStatus(), AdapterStatus::Ok);
    } else if (operation == "block-read") {
        QByteArray buffer(2, '\0');
        status = bench.adapter->AdapterI2CReadBlock(registerNumber, buffer, count, deviceAddress);
        QCOMPARE(buffer, data);
    } else if (operation == "block-write") {
        QByteArray buffer = data;
        status = bench.adapter->AdapterI2CWriteBlock(registerNumber, buffer, count, deviceAddress);
    } else {
        const bool read = operation == "byte-read";
        // For a read the byte starts at 0 and the call fills it in. For a write it holds the byte
        // to send.
        qint16 byte = read ? 0 : qint16(quint8(data.at(0)));
        status = bench.adapter->AdapterI2CByte(read ? AdapterControl::I2CRead : AdapterControl::I2CWrite, deviceAddress,
                                               registerNumber, byte);
        QCOMPARE(byte, qint16(quint8(data.at(0))));
    }
    QCOMPARE(status, AdapterStatus::Ok);
    QCOMPARE(bench.system->calls, calls);
    QCOMPARE(deviceAddress, qint16(address)); // the program's address is left as it was
}

void tst_LinuxI2cAdapter::kernelErrorsBecomeStatuses_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<qint16>("status");

    // Both codes that drivers give for a missing acknowledge become NoAcknowledge.
    QTest::newRow("no acknowledge (ENXIO)") << ENXIO << AdapterStatus::NoAcknowledge;
    QTest::newRow("no acknowledge (EREMOTEIO)") << EREMOTEIO << AdapterStatus::NoAcknowledge;
    QTest::newRow("timeout") << ETIMEDOUT << AdapterStatus::Timeout;
    QTest::newRow("bus busy") << EBUSY << AdapterStatus::BusBusy;
    QTest::newRow("not supported") << EOPNOTSUPP << AdapterStatus::NotSupported;
    // Only the bus leaving sysfs makes an unplug.
    QTest::newRow("no such device, bus still there") << ENODEV << AdapterStatus::NoAcknowledge;
    // Any error not named above becomes IoError.
    QTest::newRow("anything else") << EBADMSG << AdapterStatus::IoError;
}

void tst_LinuxI2cAdapter::kernelErrorsBecomeStatuses()
{
    QFETCH(int, error);
    QFETCH(qint16, status);
    Bench bench;
    bench.open();
    // From here on every bus call fails with this error.
    bench.system->busErrno = error;

    qint16 command = 0x14;
    qint16 word = 0x1234;
    QCOMPARE(bench.adapter->AdapterSmbReadWord(command, word, 18), status);
    QCOMPARE(word, qint16(0x1234)); // a failed read leaves the word alone
    QCOMPARE(bench.adapter->AdapterSmbWriteWord(command, word, 18), status);
    // The write's status is kept and comes back the same.
    QCOMPARE(bench.adapter->AdapterWriteStatus(), status);

    qint16 reg = 0x94;
    qint16 count = 2;
    qint16 address = 18;
    QByteArray buffer(2, '\0');
    QCOMPARE(bench.adapter->AdapterI2CReadBlock(reg, buffer, count, address), status);
    // A failed block read leaves the buffer's zeros.
    QCOMPARE(buffer, QByteArray(2, '\0'));

    QVERIFY(!bench.problems.isEmpty());
    // The problem holds both the status's description and the system's own text for the errno.
    QVERIFY2(bench.problems.first().contains(AdapterStatus::describe(status)), qPrintable(bench.problems.first()));
    QVERIFY(bench.problems.first().contains(qt_error_string(error)));
    // None of these errors closes the node; the adapter stays open.
    QVERIFY(!bench.system->calls.contains("close 5"));
}

void tst_LinuxI2cAdapter::aTransferMustMoveEveryMessage_data()
{
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("moved");
    QTest::addColumn<QString>("problem");

    // A read is two messages: the register write, then the two-byte read.
    QTest::newRow("read, 1 of 2 messages") << true << 1 << "I/O error (the adapter moved 1 of 2 messages)";
    QTest::newRow("read, none") << true << 0 << "I/O error (the adapter moved 0 of 2 messages)";
    // A write is a single message holding the register and the data together.
    QTest::newRow("write, none") << false << 0 << "I/O error (the adapter moved 0 of 1 messages)";
}

void tst_LinuxI2cAdapter::aTransferMustMoveEveryMessage()
{
    QFETCH(bool, read);
    QFETCH(int, moved);
    QFETCH(QString, problem);
    Bench bench({}, QStringLiteral("0x42"));
    bench.open();
    // The fake reports this many messages moved, fewer than were sent.
    bench.system->movedMessages = moved;
    bench.system->bytesToRead = QByteArray("\x34\x12", 2);
    qint16 reg = 0x94;
    qint16 count = 2;
    qint16 address = 1;
    QByteArray buffer(2, '\0');
    const qint16 status = read ? bench.adapter->AdapterI2CReadBlock(reg, buffer, count, address)
                               : bench.adapter->AdapterI2CWriteBlock(reg, buffer, count, address);
    QCOMPARE(status, AdapterStatus::IoError);
    QCOMPARE(buffer, QByteArray(2, '\0')); // what a partial transfer left is not taken
    QCOMPARE(bench.problems.size(), 1);
    QVERIFY2(bench.problems.first().contains(problem), qPrintable(bench.problems.first()));
}

void tst_LinuxI2cAdapter::addressRule_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("deviceAddress");
    QTest::addColumn<int>("addressErrno");
    QTest::addColumn<qint16>("status");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("problem");

    // Both test-address rows end at 0x42: "0x42" read as hex, " 66 " as decimal with its spaces
    // trimmed.
    const QStringList sent{"address 0x42", "read-word 0x14"};
    const QStringList none;
    // Without a setting, SMBus addresses still work: 18 becomes 0x09.
    QTest::newRow("SMBus address 18 is 0x09")
        << "" << 18 << 0 << AdapterStatus::Ok << QStringList{"address 0x09", "read-word 0x14"} << "";
    QTest::newRow("test address in hex") << "0x42" << 1 << 0 << AdapterStatus::Ok << sent << "";
    QTest::newRow("test address in decimal") << " 66 " << 1 << 0 << AdapterStatus::Ok << sent << "";
    // Address 1 is the test address. Unset, the transfer is refused before any system call, and
    // the problem says where to set it.
    QTest::newRow("test address unset") << "" << 1 << 0 << AdapterStatus::ReservedAddress << none
                                        << "set \"I2C Test Address\" in section [system] of " + settingsFile();
    // "4A" has no 0x prefix and is refused.
    QTest::newRow("test address not a number")
        << "4A" << 1 << 0 << AdapterStatus::ReservedAddress << none << "is \"4A\", not a 7-bit address";
    // 0x80 needs 8 bits.
    QTest::newRow("test address too big")
        << "0x80" << 1 << 0 << AdapterStatus::ReservedAddress << none << "not a 7-bit address";
    // 0x07 and 0x78 are the edges of the reserved ranges at the two ends of the 7-bit space; both
    // are refused.
    QTest::newRow("test address reserved, low")
        << "0x07" << 1 << 0 << AdapterStatus::ReservedAddress << none << "is 0x07, a reserved I2C address";
    QTest::newRow("test address reserved, high")
        << "0x78" << 1 << 0 << AdapterStatus::ReservedAddress << none << "is 0x78, a reserved I2C address";
    // 0xF0 halves to 0x78, which is reserved, so the program's own address can be refused too.
    QTest::newRow("device address in the reserved range")
        << "" << 0xF0 << 0 << AdapterStatus::ReservedAddress << none << "reserved I2C address 0x78";
    // EBUSY on setting the address means a kernel driver holds it: AddressInUse, after the one
    // address call.
    QTest::newRow("address bound by a kernel driver") << "" << 18 << EBUSY << AdapterStatus::AddressInUse
                                                      << QStringList{"address 0x09"} << "belongs to a kernel driver";
}

void tst_LinuxI2cAdapter::addressRule()
{
    QFETCH(QString, setting);
    QFETCH(int, deviceAddress);
    QFETCH(int, addressErrno);
    QFETCH(qint16, status);
    QFETCH(QStringList, calls);
    QFETCH(QString, problem);
    Bench bench({}, setting);
    bench.open();
    // The address call fails with this errno, 0 letting it succeed.
    bench.system->addressErrno = addressErrno;
    qint16 command = 0x14;
    qint16 word = 0;
    QCOMPARE(bench.adapter->AdapterSmbReadWord(command, word, qint16(deviceAddress)), status);
    QCOMPARE(bench.system->calls, calls);
    QCOMPARE(bench.problems.size(), problem.isEmpty() ? 0 : 1);
    if (!problem.isEmpty())
        QVERIFY2(bench.problems.first().contains(problem), qPrintable(bench.problems.first()));
}

void tst_LinuxI2cAdapter::nothingSentWhileClosed()
{
    Bench bench;
    qint16 command = 0x14;
    qint16 word = 0;
    qint16 address = 18;
    qint16 reg = 0x01;
    qint16 count = 2;
    QByteArray buffer(2, '\0');
    // Before the open, every call answers NotOpen.
    QCOMPARE(bench.adapter->AdapterSmbReadWord(command, word, address), AdapterStatus::NotOpen);
    QCOMPARE(bench.adapter->AdapterSmbWriteWord(command, word, address), AdapterStatus::NotOpen);
    QCOMPARE(bench.adapter->AdapterWriteStatus(), AdapterStatus::NotOpen);
    QCOMPARE(bench.adapter->AdapterI2CByte(AdapterControl::I2CRead, address, reg, word), AdapterStatus::NotOpen);
    QCOMPARE(bench.adapter->AdapterI2CWriteBlock(reg, buffer, count, address), AdapterStatus::NotOpen);
    QCOMPARE(bench.adapter->AdapterClose(), AdapterStatus::NotOpen);
    // Not a single one of those calls reached the system.
    QVERIFY(bench.system->calls.isEmpty());

    bench.open();
    // Closing an open adapter succeeds and records "close 5".
    QCOMPARE(bench.adapter->AdapterClose(), AdapterStatus::Ok);
    // After the close, transfers get NotOpen again without a call.
    QCOMPARE(bench.adapter->AdapterI2CWriteBlock(reg, buffer, count, address), AdapterStatus::NotOpen);
    QCOMPARE(bench.system->calls, QStringList{"close 5"});
}

void tst_LinuxI2cAdapter::eachProblemReportedOnce()
{
    Bench bench;
    bench.open();
    bench.system->busErrno = ENXIO;
    qint16 word = 0;
    // Three reads fail alike on two registers, yet a single problem is told, because a repeated
    // failure is not reported again.
    for (qint16 command : {0x12, 0x14, 0x12}) {
        QCOMPARE(bench.adapter->AdapterSmbReadWord(command, word, 18), AdapterStatus::NoAcknowledge);
    }
    QCOMPARE(bench.problems.size(), 1);
    // The text names the 7-bit address and the bus, not the register.
    QCOMPARE(bench.problems.first(),
             QString("SMBus word read at 0x09 on i2c-7 failed: no acknowledge (%1).").arg(qt_error_string(ENXIO)));
    // A failure of another kind is told again.
    bench.system->busErrno = ETIMEDOUT;
    qint16 command = 0x15;
    QCOMPARE(bench.adapter->AdapterSmbReadWord(command, word, 18), AdapterStatus::Timeout);
    QCOMPARE(bench.problems.size(), 2);
    // lastProblem holds the newest text.
    QCOMPARE(bench.adapter->lastProblem(), bench.problems.last());
}

void tst_LinuxI2cAdapter::chargerWorkAndTestMode_data()
{
    addDriverRows(false);
}

// The band names the adapter by its name and USB identity; the charger's words
// work on every adapter; test mode's two-byte read needs plain I2C with a
// repeated start, and is refused in words where the adapter cannot do it.
void tst_LinuxI2cAdapter::chargerWorkAndTestMode()
{
    QFETCH(int, driver);
    DriverBench bench(driver);
    QVERIFY(bench.open());
    // Only USB drivers get the identity with serial and port in the name.
    const QString identity = bench.driver.usbId.isEmpty()
                                 ? QString()
                                 : QString(" (USB %1 serial 0001A2B3 at port 1-2)").arg(bench.driver.usbId);
    QCOMPARE(bench.link->adapterName(), "i2c-7 " + bench.driver.adapterName + identity);

    // The fake's read returns this word, the same value the write sends.
    bench.system->wordToRead = 0x0840;
    quint16 word = 0;
    QCOMPARE(bench.link->writeChargerWord(0x14, 0x0840), 0);
    QCOMPARE(bench.link->readChargerWord(0x14, word), 0);
    QCOMPARE(word, quint16(0x0840));
    // Every word transfer sets address 0x09 before its call.
    QCOMPARE(bench.system->calls,
             QStringList({"address 0x09", "write-word 0x14 0840", "address 0x09", "read-word 0x14"}));
    QVERIFY(bench.problems.isEmpty());

    bench.system->calls.clear();
    // The test-mode read's two bytes, LSB first: 0x0102.
    bench.system->bytesToRead = QByteArray("\x02\x01", 2);
    const bool plainI2c = bench.driver.functions & I2C_FUNC_I2C;
    // A test-mode write needs plain I2C; without it the answer is NotSupported.
    QCOMPARE(bench.link->writeI2CWord(Chip::TestModeAddress, 0x02, 0x0102),
             plainI2c ? 0 : qint32(AdapterStatus::NotSupported));
    const qint32 status = bench.link->readI2CWord(Chip::TestModeAddress, 0x02, word);
    // A test-mode read needs both plain I2C and a write followed by a read after a repeated start.
    if (plainI2c && bench.driver.writeThenRead) {
        QCOMPARE(status, 0);
        QCOMPARE(word, quint16(0x0102));
        QVERIFY(bench.problems.isEmpty());
        return;
    }
    // An adapter with plain I2C but no write-then-read reaches the fake once for the write and
    // once for each of the link's read attempts.
    QCOMPARE(status, qint32(AdapterStatus::NotSupported));
    QCOMPARE(bench.problems.size(), 1);
    QVERIFY2(bench.problems.first().contains("not supported by this adapter"), qPrintable(bench.problems.first()));
    // An adapter without plain I2C is refused before anything reaches the bus.
    QCOMPARE(bench.callsOf("transfer").size(), plainI2c ? 1 + Communication::Attempts : 0);
}

void tst_LinuxI2cAdapter::emptyBusReadFailsWithinTheBound_data()
{
    addDriverRows(false);
}

// The dry run of a user with an adapter and no board: a Read fails after its
// four attempts, within a second, and says "no acknowledge" in words.
void tst_LinuxI2cAdapter::emptyBusReadFailsWithinTheBound()
{
    QFETCH(int, driver);
    DriverBench bench(driver);
    QVERIFY(bench.open());
    // The driver's own no-acknowledge code, with every call taking 2 ms of the fake clock.
    bench.system->busErrno = bench.driver.nackErrno;
    bench.system->busMs = 2;
    QVERIFY(bench.readChargeCurrent() != 0);
    // Each of the link's attempts reaches the bus exactly once: the adapter adds no retries of its
    // own.
    QCOMPARE(bench.callsOf("read-word").size(), Communication::Attempts);
    // The fake clock shows the whole read took no more than a second.
    QVERIFY(bench.system->clock <= 1000);
    // All the failed attempts together give one problem.
    QCOMPARE(bench.problems.size(), 1);
    QVERIFY2(bench.problems.first().contains("failed: no acknowledge"), qPrintable(bench.problems.first()));
}

void tst_LinuxI2cAdapter::stalledAdapterWaitedForOnce_data()
{
    addDriverRows(false);
}

// An adapter that stops answering: where the driver keeps to the kernel's
// bound, four attempts end within a second; where it waits longer on its own
// USB timeout, it is waited for once and the other attempts fail at once.
void tst_LinuxI2cAdapter::stalledAdapterWaitedForOnce()
{
    QFETCH(int, driver);
    DriverBench bench(driver);
    QVERIFY(bench.open());
    bench.system->busErrno = bench.driver.stalledErrno;
    // A driver with its own stall time stalls for that long. The others stall until the fake's
    // AdapterTimeout.
    bench.system->busMs = bench.driver.stalledMs ? bench.driver.stalledMs : FakeI2cSystemCalls::AdapterTimeout;
    // A USB adapter's timeout is the program's bound; a bus of the computer keeps its own.
    const int wait = bench.driver.stalledMs         ? bench.driver.stalledMs
                     : bench.driver.usbId.isEmpty() ? bench.driver.timeoutMs
                                                    : LinuxI2cAdapter::TransferBoundMs;
    // A USB driver bounded to 250 ms is not too slow. One with its own longer stall is.
    const bool tooSlow = wait > LinuxI2cAdapter::TransferBoundMs;

    const qint32 status = bench.readChargeCurrent();
    QVERIFY(status != 0);
    // When too slow, only the first attempt is waited for; the later ones fail without a call.
    QCOMPARE(bench.callsOf("read-word").size(), tooSlow ? 1 : Communication::Attempts);
    // A failure that an unplug also gives looks for the bus a moment longer.
    const qint64 waited = tooSlow ? wait : Communication::Attempts * wait;
    // The wait lies between the expected time and that time plus UnplugSettleMs.
    QVERIFY2(bench.system->clock >= waited && bench.system->clock <= waited + LinuxI2cAdapter::UnplugSettleMs,
             qPrintable(QString::number(bench.system->clock)));
    // Either way the read ends within the larger of the wait and one second, plus the settle time.
    QVERIFY(bench.system->clock <= std::max(wait, 1000) + LinuxI2cAdapter::UnplugSettleMs);
    QCOMPARE(bench.problems.size(), 1);
    // The "took longer than 250 ms" remark appears only when the wait went past the bound.
    QCOMPARE(bench.problems.first().contains("took longer than 250 ms"), tooSlow);

    // A second later the adapter is tried again.
    bench.system->calls.clear();
    // Moving the fake clock on by QuietMs ends the quiet time.
    bench.system->clock += LinuxI2cAdapter::QuietMs;
    bench.system->busErrno = 0;
    QCOMPARE(bench.readChargeCurrent(), 0);
    QCOMPARE(bench.callsOf("read-word").size(), 1);
    // The retried adapter answers on the first attempt and stays open.
    QVERIFY(!bench.system->calls.contains("close 5"));
}

void tst_LinuxI2cAdapter::unplugClosesTheNodeAtOnce_data()
{
    addDriverRows(true);
}

// The error code does not tell an unplug (i2c-tiny-usb says EIO for every USB
// failure); the bus leaving sysfs does. The node is closed at once so that the
// kernel can let the adapter go, and nothing is sent to it any more.
void tst_LinuxI2cAdapter::unplugClosesTheNodeAtOnce()
{
    QFETCH(int, driver);
    DriverBench bench(driver);
    QVERIFY(bench.open());
    // The bus leaves sysfs before the failing call, so the error counts as an unplug whatever its
    // code.
    bench.tree.removeBus(7);
    bench.system->busErrno = bench.driver.unplugErrno;

    QCOMPARE(bench.readChargeCurrent(), qint32(AdapterStatus::Unplugged));
    // A single read, then the close: once unplugged, the link gives up its other attempts.
    QCOMPARE(bench.system->calls, QStringList({"address 0x09", "read-word 0x14", "close 5"}));
    QCOMPARE(bench.problems.size(), 1);
    QCOMPARE(bench.problems.first(),
             QString("The adapter i2c-7 %1 (USB %2 serial 0001A2B3 at port 1-2) was unplugged: /dev/i2c-7 is closed. "
                     "Plug it in again.")
                 .arg(bench.driver.adapterName, bench.driver.usbId));

    bench.system->calls.clear();
    quint16 word = 0;
    // Later calls through the link answer Unplugged without reaching the system.
    QCOMPARE(bench.link->writeChargerWord(0x14, 0x0840), qint32(AdapterStatus::Unplugged));
    QCOMPARE(bench.link->readI2CWord(Chip::TestModeAddress, 0x02, word), qint32(AdapterStatus::Unplugged));
    // closeDevice on the closed node makes no call either.
    bench.link->closeDevice();
    QVERIFY(bench.system->calls.isEmpty());
    // Still one problem: the later refusals tell nothing new.
    QCOMPARE(bench.problems.size(), 1);
}

// The real flock on a file as on a node: the second opener learns who holds
// it, and the lock goes with the close.
void tst_LinuxI2cAdapter::aSecondProgramIsToldWhoHoldsTheLock()
{
    QTemporaryDir folder;
    const QString node = folder.filePath("i2c-7");
    // An empty regular file takes the node's place. open and flock work on it the same way.
    QFile(node).open(QIODevice::WriteOnly);
    KernelI2cSystemCalls kernel;
    QString holder;
    const int first = kernel.open(node);
    QVERIFY(first >= 0);
    QCOMPARE(kernel.lock(first, holder), 0);
    const int second = kernel.open(node);
    // The second descriptor cannot lock and gets the negative EWOULDBLOCK, with holder filled in.
    QCOMPARE(kernel.lock(second, holder), -EWOULDBLOCK);
    // The holder is this program's name cut to 15 characters, with its process id.
    QCOMPARE(holder, QStringLiteral("%1, process %2")
                         .arg(QCoreApplication::applicationName().left(15))
                         .arg(QCoreApplication::applicationPid()));
    // Closing the first descriptor drops its lock, so the second can now lock.
    kernel.close(first);
    QCOMPARE(kernel.lock(second, holder), 0);
    kernel.close(second);
}

void tst_LinuxI2cAdapter::unplugMidTransferIsAnUnplug_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("unplug");

    // The transfer in flight fails while the kernel still has the bus; the bus goes a moment later.
    QTest::newRow("i2c-tiny-usb, a failed request") << "i2c-tiny-usb" << EIO << true;
    QTest::newRow("MCP2221, a USB protocol error") << "MCP2221" << EPROTO << true;
    QTest::newRow("CP2112, the device gone") << "CP2112 revision 2" << ENODEV << true;
    // FT260's ETIMEDOUT is taken as a possible unplug, while the same code from CP2112 below means
    // a missing acknowledge.
    QTest::newRow("FT260, no answer") << "FT260" << ETIMEDOUT << true;
    // How these drivers tell a missing acknowledge: no wait for a bus that stays.
    QTest::newRow("CP2112, no acknowledge") << "CP2112 revision 2" << ETIMEDOUT << false;
    QTest::newRow("i2c-tiny-usb, no acknowledge") << "i2c-tiny-usb" << ENXIO << false;
}

void tst_LinuxI2cAdapter::unplugMidTransferIsAnUnplug()
{
    QFETCH(QString, driver);
    QFETCH(int, error);
    QFETCH(bool, unplug);
    DriverBench bench(driverIndex(driver));
    QVERIFY(bench.open());
    bench.system->busErrno = error;
    // Each bus call takes 1 ms of the fake clock.
    bench.system->busMs = 1;
    int looks = 0;
    // Counts the adapter's sleeps while it looks for the bus. The third removes bus 7, so the
    // unplug is seen only if the adapter keeps looking through at least three sleeps.
    bench.system->onSleep = [&] {
        if (++looks == 3)
            bench.tree.removeBus(7);
    };

    const qint32 status = bench.readChargeCurrent();
    if (unplug) {
        QCOMPARE(status, qint32(AdapterStatus::Unplugged));
        // The unplug is found during the first attempt, and no further read is sent.
        QCOMPARE(bench.callsOf("read-word").size(), 1);
        QVERIFY(bench.system->calls.contains("close 5"));
        QCOMPARE(bench.problems.size(), 1);
        QVERIFY2(bench.problems.first().contains("was unplugged"), qPrintable(bench.problems.first()));
    } else {
        QVERIFY(status != AdapterStatus::Unplugged);
        // For a no-acknowledge code the adapter never sleeps to look for the bus.
        QCOMPARE(looks, 0);
        QVERIFY(!bench.system->calls.contains("close 5"));
    }
}

// An adapter that stopped answering makes the attempts of the next second fail
// at once; when it is pulled meanwhile, that is still told as an unplug.
void tst_LinuxI2cAdapter::unplugWhileQuietIsAnUnplug()
{
    DriverBench bench(driverIndex("MCP2221"));
    QVERIFY(bench.open());
    // MCP2221's own stall: the read times out and the adapter falls quiet.
    bench.system->busErrno = bench.driver.stalledErrno;
    bench.system->busMs = bench.driver.stalledMs;
    QCOMPARE(bench.readChargeCurrent(), qint32(AdapterStatus::Timeout));

    // The bus leaves sysfs during the quiet time.
    bench.tree.removeBus(7);
    bench.system->calls.clear();
    // On the adapter itself: the link would close it at once.
    qint16 command = 0x14;
    qint16 word = 0;
    // Even while quiet, the adapter sees the bus gone: Unplugged and closed, with no bus call.
    QCOMPARE(bench.adapter->AdapterSmbReadWord(command, word, Chip::SmbusAddress), AdapterStatus::Unplugged);
    QCOMPARE(bench.system->calls, QStringList{"close 5"});
    QVERIFY2(bench.problems.last().contains("was unplugged"), qPrintable(bench.problems.last()));
    // Closed when the unplug was seen: closing it after succeeds, as on the simulated board, once.
    QCOMPARE(bench.adapter->AdapterClose(), AdapterStatus::Ok);
    QCOMPARE(bench.adapter->AdapterClose(), AdapterStatus::NotOpen);
}

void tst_LinuxI2cAdapter::errorsMeanWhatTheirDriverSays_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint16>("status");
    QTest::addColumn<QString>("told");

    // The same EAGAIN means lost arbitration on the mainboard's SMBus, but a busy or idle engine
    // on CP2112 and MCP2221, each told in its driver's words.
    QTest::newRow("mainboard SMBus, arbitration lost")
        << "mainboard SMBus" << EAGAIN << AdapterStatus::ArbitrationLost << "arbitration lost";
    QTest::newRow("CP2112, engine idle") << "CP2112 revision 2" << EAGAIN << AdapterStatus::BusBusy << "stayed idle";
    QTest::newRow("MCP2221, engine busy") << "MCP2221" << EAGAIN << AdapterStatus::BusBusy << "engine is busy";
    // MCP2221's EIO on a read is its missing acknowledge, yet the status stays IoError.
    QTest::newRow("MCP2221, a read not acknowledged")
        << "MCP2221" << EIO << AdapterStatus::IoError << "no acknowledge on a read";
    // i2c-tiny-usb's EOPNOTSUPP is a failed USB request and is told as one.
    QTest::newRow("i2c-tiny-usb, its request failed")
        << "i2c-tiny-usb" << EOPNOTSUPP << AdapterStatus::NotSupported << "did not answer over USB";
}

void tst_LinuxI2cAdapter::errorsMeanWhatTheirDriverSays()
{
    QFETCH(QString, driver);
    QFETCH(int, error);
    QFETCH(qint16, status);
    QFETCH(QString, told);
    DriverBench bench(driverIndex(driver));
    QVERIFY(bench.open());
    bench.system->busErrno = error;
    bench.system->busMs = 1;

    // The status comes through the link unchanged.
    QCOMPARE(bench.readChargeCurrent(), qint32(status));
    QVERIFY(!bench.problems.isEmpty());
    QVERIFY2(bench.problems.first().contains(told), qPrintable(bench.problems.first()));
}

QTEST_GUILESS_MAIN(tst_LinuxI2cAdapter)
#include "tst_linuxi2cadapter.moc"
