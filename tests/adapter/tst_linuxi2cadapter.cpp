// The i2c-dev adapter on a temporary sysfs tree and fake system calls: which
// buses it lists and opens, the transfers it forms, how addresses are mapped
// and refused, and how kernel errors become statuses.
#include "adapter/AdapterStatus.h"
#include "adapter/BusState.h"
#include "adapter/LinuxI2cAdapter.h"
#include "adapter/frmUSB.h"
#include "support/FakeI2cSystemCalls.h"
#include "support/SysfsTree.h"

#include <QFile>
#include <QTest>
#include <cerrno>
#include <linux/i2c.h>

// Tests LinuxI2cAdapter on a temporary sysfs tree and FakeI2cSystemCalls. The fake records each
// system call as a text line, can fail chosen calls with an errno, and serves the words and bytes
// to read.
class tst_LinuxI2cAdapter : public QObject
{
    Q_OBJECT

private slots:
    void listsTheUsbAdaptersOnly();
    void noUsbAdapterOpensNothing_data();
    void noUsbAdapterOpensNothing();
    void deviceSelection_data();
    void deviceSelection();
    void openChecksTheAdapter_data();
    void openChecksTheAdapter();
    void transfersFormed_data();
    void transfersFormed();
    void kernelErrorsBecomeStatuses_data();
    void kernelErrorsBecomeStatuses();
    void addressRule_data();
    void addressRule();
    void nothingSentWhileClosed();
    void eachProblemReportedOnce();
};

namespace {
// Handed to I2cAddressMap. The tests only check that it appears in the advice given when the test
// address is unset.
const QString SettingsFile = QStringLiteral("/home/user/.config/mz510x/mz510xEV.ini");

// The sysfs parents of a port on the first USB root hub, each marked usb: the hub, the port and
// its interface.
QStringList usbParents(const QString &port)
{
    const QString hub = QStringLiteral("pci0000:00/0000:00:14.0/usb1");
    return {hub + "=usb", hub + "/" + port + "=usb", hub + "/" + port + "/" + port + ":1.0=usb"};
}

QString usbInterface(const QString &port)
{
    // The interface directory under which a USB bus is added. %1 fills in both the port and the
    // start of the interface's name.
    return QStringLiteral("pci0000:00/0000:00:14.0/usb1/%1/%1:1.0").arg(port);
}

// A machine with the mainboard's SMBus (i2c-0), a USB HID bridge (i2c-7) and
// an i2c-tiny-usb (i2c-3); the adapter on fake system calls.
struct Bench
{
    SysfsTree tree;
    // Points into the object the adapter owns, so it stays valid only while adapter lives.
    FakeI2cSystemCalls *system = nullptr;
    // Every text passed to the problem handler, in the order it arrived.
    QStringList problems;
    std::unique_ptr<LinuxI2cAdapter> adapter;

    // selection carries a device path and whether a non-USB bus is agreed to. testAddress is the
    // I2C Test Address setting. Passing usbBuses as false leaves only the mainboard bus.
    explicit Bench(LinuxI2cAdapter::Selection selection = {}, const QString &testAddress = {}, bool usbBuses = true)
    {
        tree.addBus(0, "pci0000:00/0000:00:1f.4", "SMBus adapter at efa0", {"pci0000:00/0000:00:1f.4=pci"});
        if (usbBuses) {
            // i2c-7's node sits one level below its USB interface and i2c-3's directly in it, and
            // both must still count as USB.
            tree.addBus(7, usbInterface("1-2") + "/0003:1234:5678.0001", "USB SMBus bridge, port 1", usbParents("1-2"));
            tree.addBus(3, usbInterface("1-3"), "i2c-tiny-usb at bus 001 device 004", usbParents("1-3"));
        }
        auto calls = std::make_unique<FakeI2cSystemCalls>();
        // The raw pointer is taken before the unique_ptr is moved into the adapter.
        system = calls.get();
        adapter = std::make_unique<LinuxI2cAdapter>(std::move(calls), SysfsI2cBuses(tree.root()),
                                                    I2cAddressMap(testAddress, SettingsFile), selection);
        // The handler captures this, so a Bench must stay where it was built while its adapter can
        // report problems.
        adapter->setProblemHandler([this](const QString &text) { problems << text; });
    }

    // Opens i2c-7 and forgets the calls that took.
    void open()
    {
        QString name = QStringLiteral("i2c-7");
        // The name is passed as a variable holding the bus alone. openChecksTheAdapter passes a
        // full listed entry instead.
        QCOMPARE(adapter->AdapterOpen(name), AdapterStatus::Ok);
        // Clearing the calls leaves only those of the operation under test; the open itself leaves
        // an open line and a functions line.
        system->calls.clear();
    }
};
} // namespace

void tst_LinuxI2cAdapter::listsTheUsbAdaptersOnly()
{
    Bench bench;
    qint32 count = 0;
    QString names;
    bench.adapter->AdapterListFree(1, count, names);
    // Only the two USB buses are listed, and i2c-0 is not. i2c-3 comes first.
    QCOMPARE(count, 2);
    // The comma inside the bridge's name would split the list.
    QCOMPARE(names, QString("i2c-3 i2c-tiny-usb at bus 001 device 004,i2c-7 USB SMBus bridge  port 1"));

    BusState bus;
    frmUSB usb(*bench.adapter, bus);
    // Opens the first listed entry, i2c-3, and queries its functions, with no other system call.
    QVERIFY(usb.OpenFirstFreeDevice());
    QCOMPARE(usb.adapterName(), QString("i2c-3 i2c-tiny-usb at bus 001 device 004"));
    QCOMPARE(bench.system->calls, QStringList({"open /dev/i2c-3", "functions"}));
    QVERIFY(bench.problems.isEmpty());
}

void tst_LinuxI2cAdapter::noUsbAdapterOpensNothing_data()
{
    QTest::addColumn<bool>("withMainboardBus");
    QTest::newRow("only the mainboard's SMBus") << true;
    QTest::newRow("no I2C bus at all") << false;
}

void tst_LinuxI2cAdapter::noUsbAdapterOpensNothing()
{
    QFETCH(bool, withMainboardBus);
    // No USB buses at all; in the second row the mainboard bus is removed as well.
    Bench bench({}, {}, false);
    if (!withMainboardBus)
        QVERIFY(QFile::remove(bench.tree.root() + "/bus/i2c/devices/i2c-0"));
    BusState bus;
    frmUSB usb(*bench.adapter, bus);
    QVERIFY(!usb.OpenFirstFreeDevice());
    // Nothing is opened and exactly one problem is reported. It names i2c-0 only when that bus
    // exists.
    QVERIFY(bench.system->calls.isEmpty());
    QCOMPARE(bench.problems.size(), 1);
    QVERIFY(bench.problems.first().startsWith("No USB I2C adapter found"));
    QCOMPARE(bench.problems.first().contains("(i2c-0) are left alone"), withMainboardBus);
}

void tst_LinuxI2cAdapter::deviceSelection_data()
{
    QTest::addColumn<QString>("devicePath");
    QTest::addColumn<bool>("allowNonUsb");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<qint16>("openStatus");
    QTest::addColumn<QStringList>("calls");

    const QStringList opened{"open /dev/i2c-0", "functions"};
    // Columns: the selected device path, whether a non-USB bus is agreed to, the single expected
    // listing, the open status, and the system calls made.
    QTest::newRow("USB node") << "/dev/i2c-7" << false << "i2c-7 USB SMBus bridge  port 1" << AdapterStatus::Ok
                              << QStringList{"open /dev/i2c-7", "functions"};
    QTest::newRow("mainboard bus, not agreed")
        << "/dev/i2c-0" << false << "" << AdapterStatus::NotUsbAdapter << QStringList{};
    QTest::newRow("mainboard bus, agreed")
        << "/dev/i2c-0" << true << "i2c-0 SMBus adapter at efa0" << AdapterStatus::Ok << opened;
    // A missing bus gives Unplugged even when a non-USB bus is agreed to.
    QTest::newRow("bus that does not exist") << "/dev/i2c-9" << true << "" << AdapterStatus::Unplugged << QStringList{};
}

void tst_LinuxI2cAdapter::deviceSelection()
{
    QFETCH(QString, devicePath);
    QFETCH(bool, allowNonUsb);
    QFETCH(QString, listed);
    QFETCH(qint16, openStatus);
    QFETCH(QStringList, calls);
    Bench bench({devicePath, allowNonUsb});
    qint32 count = 0;
    QString names;
    bench.adapter->AdapterListFree(1, count, names);
    // A selection lists at most one bus, and a problem is reported exactly when nothing is listed.
    QCOMPARE(count, listed.isEmpty() ? 0 : 1);
    QCOMPARE(names, listed);
    QCOMPARE(bench.problems.isEmpty(), !listed.isEmpty());

    // Opening by name keeps to the same rule, listed or not.
    QString name = devicePath.mid(5);
    QCOMPARE(bench.adapter->AdapterOpen(name), openStatus);
    QCOMPARE(bench.system->calls, calls);
    // The agreement covers that bus only.
    QString other = QStringLiteral("i2c-0");
    if (devicePath != "/dev/i2c-0")
        QCOMPARE(bench.adapter->AdapterOpen(other), AdapterStatus::NotUsbAdapter);
}

void tst_LinuxI2cAdapter::openChecksTheAdapter_data()
{
    QTest::addColumn<int>("openErrno");
    QTest::addColumn<quint64>("functions");
    QTest::addColumn<qint16>("status");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("advice");

    // The three functions an adapter must offer. An adapter missing any of the ones tried below is
    // refused.
    const quint64 all = I2C_FUNC_I2C | I2C_FUNC_SMBUS_READ_WORD_DATA | I2C_FUNC_SMBUS_WRITE_WORD_DATA;
    const QStringList checked{"open /dev/i2c-7", "functions"};
    // A refused adapter is closed again after the function query.
    const QStringList refused{"open /dev/i2c-7", "functions", "close 5"};
    QTest::newRow("usable") << 0 << all << AdapterStatus::Ok << checked << "";
    // A failed open makes no functions query. Each failure carries advice naming what to do.
    QTest::newRow("permission denied") << EACCES << all << AdapterStatus::AccessDenied << QStringList{"open /dev/i2c-7"}
                                       << "udev rule 60-mz510x-i2c.rules and join the group plugdev";
    QTest::newRow("no device node") << ENOENT << all << AdapterStatus::IoError << QStringList{"open /dev/i2c-7"}
                                    << "sudo modprobe i2c-dev";
    QTest::newRow("SMBus only") << 0 << quint64(I2C_FUNC_SMBUS_READ_WORD_DATA | I2C_FUNC_SMBUS_WRITE_WORD_DATA)
                                << AdapterStatus::NotSupported << refused << "plain I2C transfers";
    QTest::newRow("no word writes") << 0 << quint64(I2C_FUNC_I2C | I2C_FUNC_SMBUS_READ_WORD_DATA)
                                    << AdapterStatus::NotSupported << refused << "SMBus word reads and writes";
}

void tst_LinuxI2cAdapter::openChecksTheAdapter()
{
    QFETCH(int, openErrno);
    QFETCH(quint64, functions);
    QFETCH(qint16, status);
    QFETCH(QStringList, calls);
    QFETCH(QString, advice);
    Bench bench;
    bench.system->openErrno = openErrno;
    bench.system->functionBits = functions;
    // The full listed entry, name included, is accepted just as the bare bus is.
    QString name = QStringLiteral("i2c-7 USB SMBus bridge  port 1");
    QCOMPARE(bench.adapter->AdapterOpen(name), status);
    QCOMPARE(bench.system->calls, calls);
    QCOMPARE(bench.problems.size(), advice.isEmpty() ? 0 : 1);
    if (!advice.isEmpty()) {
        QVERIFY2(bench.problems.first().contains(advice), qPrintable(bench.problems.first()));
        // The problem carries the open's errno text, or EOPNOTSUPP's text when a function is
        // missing.
        QVERIFY(bench.problems.first().contains(qt_error_string(openErrno ? openErrno : EOPNOTSUPP)));
    }
    // A refused adapter is not open: nothing goes to the bus.
    qint16 command = 0x14;
    qint16 word = 0;
    // Any nonzero status leaves the adapter closed, so the read reports NotOpen.
    QCOMPARE(bench.adapter->AdapterSmbReadWord(command, word, 18) == AdapterStatus::NotOpen, status != 0);
}

void tst_LinuxI2cAdapter::transfersFormed_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("reg");
    QTest::addColumn<QByteArray>("data"); // written, or read back in bus order
    QTest::addColumn<QStringList>("calls");

    // Addresses other than the test device are sent shifted right by one bit: 18 becomes 0x09.
    QTest::newRow("SMBus word read") << "smb-read" << 18 << 0x12 << QByteArray("\x02\xF9", 2)
                                     << QStringList{"address 0x09", "read-word 0x12"};
    QTest::newRow("SMBus word write, MSB set") << "smb-write" << 18 << 0x14 << QByteArray("\x00\x80", 2)
                                               << QStringList{"address 0x09", "write-word 0x14 8000"};
    // The caller has set bit 7 of the register already: it goes out unchanged,
    // then a repeated start and the read, in one transaction.
    QTest::newRow("I2C two-byte read") << "block-read" << 1 << 0x94 << QByteArray("\x34\x12", 2)
                                       << QStringList{"address 0x4A", "transfer 0x4A w 94 | 0x4A r 2"};
    // The buffer goes out after the register as given, so 00 80 is sent as 01 00 80.
    QTest::newRow("I2C two-byte write, LSB first") << "block-write" << 18 << 0x01 << QByteArray("\x00\x80", 2)
                                                   << QStringList{"address 0x09", "transfer 0x09 w 01 00 80"};
    QTest::newRow("I2C byte read") << "byte-read" << 1 << 0x20 << QByteArray("\xA5", 1)
                                   << QStringList{"address 0x4A", "transfer 0x4A w 20 | 0x4A r 1"};
    QTest::newRow("I2C byte write") << "byte-write" << 1 << 0x08 << QByteArray("\x5A", 1)
                                    << QStringList{"address 0x4A", "transfer 0x4A w 08 5A"};
}

void tst_LinuxI2cAdapter::transfersFormed()
{
    QFETCH(QString, operation);
    QFETCH(int, address);
    QFETCH(int, reg);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, calls);
    // The test address is configured in lower case and sent as 0x4A.
    Bench bench({}, QStringLiteral("0x4a"));
    bench.open();
    bench.system->bytesToRead = data;
    // The word source takes the first byte as low and the second as high, so 02 F9 becomes 0xF902.
    bench.system->wordToRead = quint16(quint8(data.at(0)) | quint8(data.size() > 1 ? data.at(1) : 0) << 8);
    qint16 deviceAddress = qint16(address);
    qint16 registerNumber = qint16(reg);
    qint16 count = qint16(data.size());
    qint16 status = -1;
    if (operation == "smb-read") {
        qint16 word = 0;
        status = bench.adapter->AdapterSmbReadWord(registerNumber, word, deviceAddress);
        QCOMPARE(word, qint16(0xF902 - 0x10000)); // arrives two's complement
    } else if (operation == "smb-write") {
        qint16 word = qint16(-32768);
        status = bench.adapter->AdapterSmbWriteWord(registerNumber, word, deviceAddress);
        // A word write's status is kept, and AdapterWriteStatus gives it again.
        QCOMPARE(bench.adapter->AdapterWriteStatus(), AdapterStatus::Ok);
    } else if (operation == "block-read") {
        QByteArray buffer(2, '\0');
        // count 2 asks for two bytes into the two-byte buffer, which come back in bus order.
        status = bench.adapter->AdapterI2CReadBlock(registerNumber, buffer, count, deviceAddress);
        QCOMPARE(buffer, data);
    } else if (operation == "block-write") {
        QByteArray buffer = data;
        status = bench.adapter->AdapterI2CWriteBlock(registerNumber, buffer, count, deviceAddress);
    } else {
        const bool read = operation == "byte-read";
        // A write passes its byte in; a read gets the byte back in the same variable.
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

    QTest::newRow("no acknowledge (ENXIO)") << ENXIO << AdapterStatus::NoAcknowledge;
    QTest::newRow("no acknowledge (EREMOTEIO)") << EREMOTEIO << AdapterStatus::NoAcknowledge;
    QTest::newRow("timeout") << ETIMEDOUT << AdapterStatus::Timeout;
    QTest::newRow("arbitration lost") << EAGAIN << AdapterStatus::ArbitrationLost;
    QTest::newRow("bus busy") << EBUSY << AdapterStatus::BusBusy;
    QTest::newRow("not supported") << EOPNOTSUPP << AdapterStatus::NotSupported;
    QTest::newRow("unplugged") << ENODEV << AdapterStatus::Unplugged;
    QTest::newRow("anything else") << EIO << AdapterStatus::IoError;
}

void tst_LinuxI2cAdapter::kernelErrorsBecomeStatuses()
{
    QFETCH(int, error);
    QFETCH(qint16, status);
    Bench bench;
    bench.open();
    // Every bus transfer after the open now fails with this errno.
    bench.system->busErrno = error;

    qint16 command = 0x14;
    qint16 word = 0x1234;
    QCOMPARE(bench.adapter->AdapterSmbReadWord(command, word, 18), status);
    QCOMPARE(word, qint16(0x1234)); // a failed read leaves the word alone
    QCOMPARE(bench.adapter->AdapterSmbWriteWord(command, word, 18), status);
    // The failed write's status is also what AdapterWriteStatus gives afterwards.
    QCOMPARE(bench.adapter->AdapterWriteStatus(), status);

    qint16 reg = 0x94;
    qint16 count = 2;
    qint16 address = 18;
    QByteArray buffer(2, '\0');
    QCOMPARE(bench.adapter->AdapterI2CReadBlock(reg, buffer, count, address), status);
    // A failed block read leaves the buffer untouched.
    QCOMPARE(buffer, QByteArray(2, '\0'));

    QVERIFY(!bench.problems.isEmpty());
    // The problem text holds both the status's description and the kernel's error text.
    QVERIFY2(bench.problems.first().contains(AdapterStatus::describe(status)), qPrintable(bench.problems.first()));
    QVERIFY(bench.problems.first().contains(qt_error_string(error)));
}

void tst_LinuxI2cAdapter::addressRule_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("deviceAddress");
    QTest::addColumn<int>("addressErrno");
    QTest::addColumn<qint16>("status");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("problem");

    const QStringList sent{"address 0x4A", "read-word 0x14"};
    const QStringList none;
    // Columns: the I2C Test Address setting, the program's device address, the errno of the
    // address call, the status, the calls made, and a piece of the expected problem.
    QTest::newRow("SMBus address 18 is 0x09")
        << "" << 18 << 0 << AdapterStatus::Ok << QStringList{"address 0x09", "read-word 0x14"} << "";
    QTest::newRow("test address in hex") << "0x4A" << 1 << 0 << AdapterStatus::Ok << sent << "";
    // Spaces around the value are ignored, and a number without a prefix is decimal: 74 is 0x4A.
    QTest::newRow("test address in decimal") << " 74 " << 1 << 0 << AdapterStatus::Ok << sent << "";
    QTest::newRow("test address unset") << "" << 1 << 0 << AdapterStatus::ReservedAddress << none
                                        << "set \"I2C Test Address\" in section [system] of " + SettingsFile;
    // Hex needs its 0x prefix, so "4A" alone is refused.
    QTest::newRow("test address not a number")
        << "4A" << 1 << 0 << AdapterStatus::ReservedAddress << none << "is \"4A\", not a 7-bit address";
    QTest::newRow("test address too big")
        << "0x80" << 1 << 0 << AdapterStatus::ReservedAddress << none << "not a 7-bit address";
    // Both edges of the reserved ranges are refused: 0x07 at the low end and 0x78 at the high end.
    QTest::newRow("test address reserved, low")
        << "0x07" << 1 << 0 << AdapterStatus::ReservedAddress << none << "is 0x07, a reserved I2C address";
    QTest::newRow("test address reserved, high")
        << "0x78" << 1 << 0 << AdapterStatus::ReservedAddress << none << "is 0x78, a reserved I2C address";
    // A device address that halves into the reserved range is refused before any system call: 0xF0
    // becomes 0x78.
    QTest::newRow("device address in the reserved range")
        << "" << 0xF0 << 0 << AdapterStatus::ReservedAddress << none << "reserved I2C address 0x78";
    // EBUSY from the address call means a kernel driver holds that address, so the read is never
    // sent.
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
    bench.system->addressErrno = addressErrno;
    qint16 command = 0x14;
    qint16 word = 0;
    // Every refusal is reported once. Refusals over the address make no system call at all, not
    // even the address call.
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
    // Before any open, every operation returns NotOpen without a system call.
    QCOMPARE(bench.adapter->AdapterSmbReadWord(command, word, address), AdapterStatus::NotOpen);
    QCOMPARE(bench.adapter->AdapterSmbWriteWord(command, word, address), AdapterStatus::NotOpen);
    QCOMPARE(bench.adapter->AdapterWriteStatus(), AdapterStatus::NotOpen);
    QCOMPARE(bench.adapter->AdapterI2CByte(AdapterControl::I2CRead, address, reg, word), AdapterStatus::NotOpen);
    QCOMPARE(bench.adapter->AdapterI2CWriteBlock(reg, buffer, count, address), AdapterStatus::NotOpen);
    QCOMPARE(bench.adapter->AdapterClose(), AdapterStatus::NotOpen);
    QVERIFY(bench.system->calls.isEmpty());

    bench.open();
    // Closing makes a single close call and puts the adapter back in the not-open state.
    QCOMPARE(bench.adapter->AdapterClose(), AdapterStatus::Ok);
    QCOMPARE(bench.adapter->AdapterI2CWriteBlock(reg, buffer, count, address), AdapterStatus::NotOpen);
    QCOMPARE(bench.system->calls, QStringList{"close 5"});
}

void tst_LinuxI2cAdapter::eachProblemReportedOnce()
{
    Bench bench;
    bench.open();
    bench.system->busErrno = ENXIO;
    qint16 word = 0;
    // Three failed reads give one report. The text names the address and bus but not the register,
    // and the same text is not passed on again.
    for (qint16 command : {0x12, 0x14, 0x12}) {
        QCOMPARE(bench.adapter->AdapterSmbReadWord(command, word, 18), AdapterStatus::NoAcknowledge);
    }
    QCOMPARE(bench.problems.size(), 1);
    QCOMPARE(bench.problems.first(),
             QString("SMBus word read at 0x09 on i2c-7 failed: no acknowledge (%1).").arg(qt_error_string(ENXIO)));
    // A different error gives a new text, which is reported and also kept as lastProblem.
    bench.system->busErrno = ETIMEDOUT;
    qint16 command = 0x15;
    QCOMPARE(bench.adapter->AdapterSmbReadWord(command, word, 18), AdapterStatus::Timeout);
    QCOMPARE(bench.problems.size(), 2);
    QCOMPARE(bench.adapter->lastProblem(), bench.problems.last());
}

QTEST_GUILESS_MAIN(tst_LinuxI2cAdapter)
#include "tst_linuxi2cadapter.moc"
