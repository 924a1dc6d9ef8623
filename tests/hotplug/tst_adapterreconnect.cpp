// Bringing the adapter back: only the same USB device is reopened, another
// adapter is left alone, a node that goes closes the link, and the simulated
// board's plug goes and comes back on its own.
#include "hotplug/AdapterReconnect.h"
#include "hotplug/SimulatedPlug.h"
#include "hotplug/UdevAdapterMonitor.h"
#include "i2cdev/LinuxI2cAdapter.h"
#include "link/ChipLink.h"
#include "simulated/SimulatedBoard.h"
#include "support/FakeAdapterMonitor.h"
#include "support/FakeI2cSystemCalls.h"
#include "support/I2cDriverBehaviours.h"
#include "support/SysfsTree.h"

#include <QSignalSpy>
#include <QTest>

// Declaring UsbIdentity as a meta type lets QTest::addColumn and QFETCH carry it in data rows.
Q_DECLARE_METATYPE(UsbIdentity)

namespace {
// The node name the simulated board goes by. Added and removed events carry it, and reconnected
// reports it.
const QString BoardName = QStringLiteral("SIM mz5101 evaluation board");
// The rows' names show the field order: vendor, product, serial, port.
const UsbIdentity Serial{"10c4", "ea90", "0001A2B3", "1-2"};
// The same device without a serial, at the same port "1-2".
const UsbIdentity NoSerial{"10c4", "ea90", "", "1-2"};
} // namespace

class tst_AdapterReconnect : public QObject
{
    Q_OBJECT

private slots:
    void addedAdapter_data();
    void addedAdapter();
    void addedWhileInUseChangesNothing();
    void nodeGoingClosesTheLink_data();
    void nodeGoingClosesTheLink();
    void busNodesAreMatchedByNumber_data();
    void busNodesAreMatchedByNumber();
    void simulatedPlugGoesAndComesBack();
    void realAdapterComesBackUnderAnotherNumber_data();
    void realAdapterComesBackUnderAnotherNumber();
};

void tst_AdapterReconnect::addedAdapter_data()
{
    // "before" is the identity of the adapter open at the start. "usb" false sends the added event
    // with no identity at all.
    QTest::addColumn<UsbIdentity>("before");
    QTest::addColumn<bool>("usb");
    QTest::addColumn<UsbIdentity>("after");
    QTest::addColumn<bool>("reopened");

    // With serials on both sides, vendor, product and serial must agree while the port may change.
    // The next rows show that a changed serial, product or vendor is refused.
    QTest::newRow("same serial, same port") << Serial << true << Serial << true;
    QTest::newRow("same serial, other port")
        << Serial << true << UsbIdentity{"10c4", "ea90", "0001A2B3", "3-1.4"} << true;
    QTest::newRow("other serial, same port") << Serial << true << UsbIdentity{"10c4", "ea90", "0009", "1-2"} << false;
    QTest::newRow("other product, same serial")
        << Serial << true << UsbIdentity{"10c4", "ea91", "0001A2B3", "1-2"} << false;
    QTest::newRow("other vendor, same product and serial")
        << Serial << true << UsbIdentity{"0403", "ea90", "0001A2B3", "1-2"} << false;
    // A serial on one side only is another device, even in the same port.
    QTest::newRow("serial on the new one only") << NoSerial << true << Serial << false;
    QTest::newRow("serial on the old one only") << Serial << true << NoSerial << false;
    // Without serials on either side, the port alone tells the device: "1-2" again reopens it,
    // "1-3" does not.
    QTest::newRow("no serial, same port") << NoSerial << true << NoSerial << true;
    QTest::newRow("no serial, other port") << NoSerial << true << UsbIdentity{"10c4", "ea90", "", "1-3"} << false;
    // An event with no USB identity is never reopened, whatever was open before.
    QTest::newRow("a bus that is not USB") << Serial << false << UsbIdentity{} << false;
}

void tst_AdapterReconnect::addedAdapter()
{
    QFETCH(UsbIdentity, before);
    QFETCH(bool, usb);
    QFETCH(UsbIdentity, after);
    QFETCH(bool, reopened);

    SimulatedBoard board;
    ChipLink link(board);
    FakeAdapterMonitor monitor;
    // The identity the fake monitor reports for the adapter about to be opened. Reconnect waits
    // for this identity after the unplug, as the ignored message below shows.
    monitor.identity = before;
    QVERIFY(link.openFirstFreeDevice());
    AdapterReconnect reconnect(link, monitor);
    QSignalSpy waiting(&reconnect, &AdapterReconnect::waiting);
    QSignalSpy back(&reconnect, &AdapterReconnect::reconnected);
    QSignalSpy ignored(&reconnect, &AdapterReconnect::otherAdapterIgnored);

    // With 0 the very next transfer meets an unplugged chip, so the read below ends in Unplugged
    // and waiting is emitted once.
    board.chip().unplugAfter(0);
    quint16 word = 0;
    QCOMPARE(link.readChargerWord(0x14, word), qint32(AdapterStatus::Unplugged));
    QCOMPARE(waiting.size(), 1);
    // The chip is plugged in again before the event, so only the identity decides whether it is
    // reopened.
    board.chip().replug();
    // Clearing the journal leaves only what the event causes, so an Open record there means the
    // adapter was reopened.
    board.clearJournal();
    emit monitor.added({BoardName, usb ? std::optional(after) : std::nullopt});

    QCOMPARE(back.size(), reopened ? 1 : 0);
    QCOMPARE(ignored.size(), reopened ? 0 : 1);
    // A refused adapter leaves the link unplugged, still waiting.
    QCOMPARE(link.isUnplugged(), !reopened);
    const bool opened = std::any_of(board.journal().begin(), board.journal().end(),
                                    [](const BusRecord &r) { return r.operation == BusOperation::Open; });
    QCOMPARE(opened, reopened);
    // The ignored message names the identity still awaited, as before.text() gives it.
    if (!reopened)
        QVERIFY(ignored.first().value(0).toString().contains("not opened; still waiting for " + before.text()));
}

// The same adapter announced again while it is open (udev's "add" after a
// rebind, a second node of it): it is in use, nothing is reopened or told.
void tst_AdapterReconnect::addedWhileInUseChangesNothing()
{
    SimulatedBoard board;
    ChipLink link(board);
    FakeAdapterMonitor monitor;
    monitor.identity = Serial;
    QVERIFY(link.openFirstFreeDevice());
    AdapterReconnect reconnect(link, monitor);
    QSignalSpy back(&reconnect, &AdapterReconnect::reconnected);
    QSignalSpy ignored(&reconnect, &AdapterReconnect::otherAdapterIgnored);
    QSignalSpy failed(&reconnect, &AdapterReconnect::reopenFailed);
    board.clearJournal();
    emit monitor.added({BoardName, Serial});
    // None of the three outcomes is signalled.
    QCOMPARE(back.size() + ignored.size() + failed.size(), 0);
    // An empty journal: the board did not even see an operation.
    QVERIFY(board.journal().isEmpty());
    // The link's reconnect count stays at zero.
    QCOMPARE(link.busHealth().reconnects, 0u);
    QVERIFY(!link.isUnplugged());
}

void tst_AdapterReconnect::nodeGoingClosesTheLink_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("closed");

    // Only the removal of the open adapter's own node closes the link; another node's removal
    // leaves it open.
    QTest::newRow("ours") << BoardName << true;
    QTest::newRow("another") << "/dev/i2c-4" << false;
}

void tst_AdapterReconnect::nodeGoingClosesTheLink()
{
    QFETCH(QString, node);
    QFETCH(bool, closed);
    SimulatedBoard board;
    ChipLink link(board);
    FakeAdapterMonitor monitor;
    QVERIFY(link.openFirstFreeDevice());
    AdapterReconnect reconnect(link, monitor);
    QSignalSpy waiting(&reconnect, &AdapterReconnect::waiting);
    // The removal carries no identity, so only the node name is compared with the open adapter.
    emit monitor.removed({node, std::nullopt});
    QCOMPARE(link.isUnplugged(), closed);
    QCOMPARE(waiting.size(), closed ? 1 : 0);
    // Closing reaches the board: the simulated chip is no longer open.
    QCOMPARE(board.chip().isOpen(), !closed);
}

void tst_AdapterReconnect::busNodesAreMatchedByNumber_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<bool>("names");

    // "/dev/i2c-7" names the adapter whose label starts with i2c-7. Bus 17 is another bus, so 7
    // must not match 17.
    QTest::newRow("same number") << "/dev/i2c-7"
                                 << "i2c-7 CP2112 SMBus Bridge (USB 10c4:ea90)" << true;
    QTest::newRow("other number") << "/dev/i2c-7"
                                  << "i2c-17 CP2112 SMBus Bridge (USB 10c4:ea90)" << false;
    // A simulated board's name matches only itself, never the label of a bus.
    QTest::newRow("simulated board") << BoardName << BoardName << true;
    QTest::newRow("simulated and a bus") << BoardName << "i2c-7 x" << false;
}

void tst_AdapterReconnect::busNodesAreMatchedByNumber()
{
    QFETCH(QString, node);
    QFETCH(QString, adapter);
    QFETCH(bool, names);
    const AdapterEvent event{node, std::nullopt};
    // names() compares the event's node with an adapter name as listed.
    QCOMPARE(event.names(adapter), names);
}

void tst_AdapterReconnect::simulatedPlugGoesAndComesBack()
{
    SimulatedBoard board;
    ChipLink link(board);
    // The first three transfers succeed, then the chip unplugs.
    board.chip().unplugAfter(3);
    // SimulatedPlug moves the board's plug by itself and takes the monitor's place for
    // AdapterReconnect.
    SimulatedPlug plug(board.chip(), 20);
    QVERIFY(link.openFirstFreeDevice());
    AdapterReconnect reconnect(link, plug);
    QSignalSpy back(&reconnect, &AdapterReconnect::reconnected);
    quint16 word = 0;
    // Two cycles. After each reconnect the chip again fails from its fourth read on, so the plug
    // goes and comes back twice.
    for (int cycle = 1; cycle <= 2; ++cycle) {
        int failed = 0;
        for (int i = 0; i < 5; ++i)
            failed += link.readChargerWord(0x14, word) != 0;
        QCOMPARE(failed, 2); // the fourth and fifth of each plug-in
        QVERIFY(link.isUnplugged());
        // QTRY_COMPARE runs the event loop until the reconnect arrives, since the plug comes back
        // after the reads and not within them.
        QTRY_COMPARE(back.size(), cycle);
        QVERIFY(!link.isUnplugged());
        QCOMPARE(back.last().value(0).toString(), BoardName);
    }
    // Each cycle counts one reconnect in the link's bus health.
    QCOMPARE(link.busHealth().reconnects, 2u);
}

void tst_AdapterReconnect::realAdapterComesBackUnderAnotherNumber_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("reopened");

    // With a serial the adapter may come back at another port, "3-1". Without one only the old
    // port "1-2" will do.
    QTest::newRow("serial, other port") << "0001A2B3"
                                        << "3-1" << true;
    QTest::newRow("no serial, same port") << ""
                                          << "1-2" << true;
    QTest::newRow("no serial, other port") << ""
                                           << "3-1" << false;
}

// The i2c-dev adapter on a fake kernel: the bus leaves sysfs, comes back as
// i2c-9, and the udev monitor's identity of the old bus decides.
void tst_AdapterReconnect::realAdapterComesBackUnderAnotherNumber()
{
    QFETCH(QString, serial);
    QFETCH(QString, port);
    QFETCH(bool, reopened);

    // The first of the USB drivers in the behaviour table.
    const I2cDriverBehaviour driver = usbI2cDriverBehaviours().first();
    SysfsTree tree;
    // Bus 7 at port "1-2" with the row's serial, or none. The monitor reads these from the
    // temporary sysfs tree.
    tree.addAdapter(7, driver, "1-2", serial);
    // The unique_ptr goes to the adapter. The reference kept here stays usable because the adapter
    // owns the object for the rest of the test.
    auto calls = std::make_unique<FakeI2cSystemCalls>();
    FakeI2cSystemCalls &system = *calls;
    system.play(driver);
    QTemporaryDir settings;
    LinuxI2cAdapter adapter(std::move(calls), SysfsI2cBuses(tree.root()),
                            I2cAddressMap(QStringLiteral("0x42"), settings.filePath("mz510xEV.ini")), {});
    ChipLink link(adapter);
    UdevAdapterMonitor monitor{SysfsI2cBuses(tree.root())};
    QVERIFY(link.openFirstFreeDevice());
    AdapterReconnect reconnect(link, monitor);
    // The identity held is the one read for bus 7, so the row's serial, empty or not, is what
    // comes back.
    QVERIFY(reconnect.identity());
    QCOMPARE(reconnect.identity()->serial, serial);

    // The bus leaves sysfs and transfers fail with the driver's unplug error. The adapter takes
    // this as an unplug.
    tree.removeBus(7);
    system.busErrno = driver.unplugErrno;
    quint16 word = 0;
    QCOMPARE(link.readChargerWord(0x14, word), qint32(AdapterStatus::Unplugged));
    QVERIFY(link.isUnplugged());

    // The bus comes back as bus 9 at the row's port with the same serial, and transfers no longer
    // fail.
    tree.addAdapter(9, driver, port, serial);
    system.busErrno = 0;
    // The event carries the identity read from sysfs for bus 9, as udev's add would.
    emit monitor.added({"/dev/i2c-9", SysfsI2cBuses(tree.root()).bus(9)->usb});
    QCOMPARE(!link.isUnplugged(), reopened);
    if (reopened) {
        // The reopened link is on the new bus, and the charger answers there.
        QVERIFY(link.adapterName().startsWith("i2c-9 "));
        QCOMPARE(link.readChargerWord(0x14, word), 0);
    }
}

QTEST_GUILESS_MAIN(tst_AdapterReconnect)
#include "tst_adapterreconnect.moc"
