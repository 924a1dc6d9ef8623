// Which I2C buses of a machine count as USB adapters, and what the kernel
// tells of each, on temporary sysfs trees of a current and an older kernel.
#include "i2cdev/SysfsI2cBuses.h"
#include "support/I2cDriverBehaviours.h"
#include "support/SysfsTree.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_SysfsI2cBuses : public QObject
{
    Q_OBJECT

private slots:
    // Each slot with a _data partner runs once for every row its _data function adds, and reads
    // that row's columns by name with QFETCH.
    void usbAdaptersAcceptedOthersRefused_data();
    void usbAdaptersAcceptedOthersRefused();
    void adaptersAsTheirDriversLeaveThem_data();
    void adaptersAsTheirDriversLeaveThem();
    void usbBusIsAnAdapterByItsDriverAlone_data();
    void usbBusIsAnAdapterByItsDriverAlone();
    void busNumberFromNameOrPath_data();
    void busNumberFromNameOrPath();
    void busNumberFollowsALinkToTheNode();
};

namespace {
// The sysfs path of a USB port below a PCI host controller. Like every parent in these rows, it is
// written without the tree's root.
const QString UsbPort = QStringLiteral("pci0000:00/0000:00:14.0/usb1/1-2");
// Each entry is "path=subsystem" for one ancestor, from the PCI controller down to interface
// 1-2:1.0. Rows that expect a USB bus pass these so that a usb ancestor exists.
const QStringList UsbParents = {"pci0000:00/0000:00:14.0=pci", "pci0000:00/0000:00:14.0/usb1=usb",
                                "pci0000:00/0000:00:14.0/usb1/1-2=usb", "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0=usb"};
} // namespace

void tst_SysfsI2cBuses::usbAdaptersAcceptedOthersRefused_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QStringList>("subsystems");
    QTest::addColumn<bool>("usb");

    // The HID device below the interface adds its own hid entry. The bus still counts as USB
    // because an ancestor further up is usb.
    QTest::newRow("USB HID bridge") << UsbPort + "/1-2:1.0/0003:1234:5678.0001"
                                    << UsbParents + QStringList{UsbPort + "/1-2:1.0/0003:1234:5678.0001=hid"} << true;
    QTest::newRow("i2c-tiny-usb") << UsbPort + "/1-2:1.0" << UsbParents << true;
    // The bus hangs below another bus (i2c-6) through a mux. Its USB ancestors still make it a USB
    // bus.
    QTest::newRow("mux channel below a USB adapter")
        << UsbPort + "/1-2:1.0/i2c-6/6-0070/channel-0" << UsbParents << true;
    QTest::newRow("motherboard SMBus") << "pci0000:00/0000:00:1f.4" << QStringList{"pci0000:00/0000:00:1f.4=pci"}
                                       << false;
    QTest::newRow("GPU bus") << "pci0000:00/0000:00:02.0/drm/card0/card0-DP-1"
                             << QStringList{"pci0000:00/0000:00:02.0=pci"} << false;
    // The same mux shape below PCI is refused, so the mux itself decides nothing.
    QTest::newRow("mux channel below the motherboard")
        << "pci0000:00/0000:00:1f.4/i2c-0/0-0070/channel-1" << QStringList{"pci0000:00/0000:00:1f.4=pci"} << false;
    // "usb" appears in the path, but the only subsystem is platform. Only the subsystem entries
    // may decide, never the text of a folder name.
    QTest::newRow("usb in a folder name only")
        << "platform/usb-phy-i2c" << QStringList{"platform/usb-phy-i2c=platform"} << false;
}

void tst_SysfsI2cBuses::usbAdaptersAcceptedOthersRefused()
{
    QFETCH(QString, parent);
    QFETCH(QStringList, subsystems);
    QFETCH(bool, usb);
    SysfsTree tree;
    tree.addBus(7, parent, "adapter seven", subsystems);
    const SysfsI2cBuses buses(tree.root());
    const QList<I2cBus> found = buses.buses();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().number, 7);
    QCOMPARE(found.first().name, QString("adapter seven"));
    QCOMPARE(found.first().usb.has_value(), usb);
    // The node path comes from the number alone: bus 7 gives /dev/i2c-7.
    QCOMPARE(found.first().devicePath(), QString("/dev/i2c-7"));
    QVERIFY(!buses.bus(8));
}

void tst_SysfsI2cBuses::adaptersAsTheirDriversLeaveThem_data()
{
    QTest::addColumn<int>("driver"); // row of the behaviour table
    // Holds a SysfsTree::Kernel as an int, which is cast back when the tree is built.
    QTest::addColumn<int>("kernel");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("serial");

    const QList<I2cDriverBehaviour> &drivers = i2cDriverBehaviours();
    // Each driver gives two rows, one for each kernel layout, so n drivers give 2n rows.
    for (int row = 0; row < drivers.size(); ++row) {
        // Behind a hub and with a serial number on 6.12; on a root port without one before.
        QTest::addRow("%s, Linux 6.12", qPrintable(drivers[row].row))
            << row << int(SysfsTree::Kernel::Linux6_12) << "1-2.4"
            << "0001A2B3";
        // The empty serial selects the shorter label form and an empty usb->serial.
        QTest::addRow("%s, before Linux 6.12", qPrintable(drivers[row].row))
            << row << int(SysfsTree::Kernel::Before6_12) << "3-1"
            << "";
    }
}

void tst_SysfsI2cBuses::adaptersAsTheirDriversLeaveThem()
{
    QFETCH(int, driver);
    QFETCH(int, kernel);
    QFETCH(QString, port);
    QFETCH(QString, serial);
    const I2cDriverBehaviour &behaviour = i2cDriverBehaviours()[driver];
    SysfsTree tree{SysfsTree::Kernel(kernel)};
    tree.addAdapter(7, behaviour, port, serial);
    const SysfsI2cBuses buses(tree.root());

    const auto bus = buses.bus(7);
    QVERIFY(bus);
    QCOMPARE(bus->name, behaviour.adapterName);
    QCOMPARE(bus->driver, behaviour.driver);
    // An empty usbId stands for a driver that is not attached through USB. Such a bus carries no
    // usb data, its label is just "i2c-7 " plus its name, and its reason names the driver.
    if (behaviour.usbId.isEmpty()) {
        QVERIFY(!bus->usb);
        QCOMPARE(bus->label(), "i2c-7 " + behaviour.adapterName);
        QCOMPARE(bus->leftAloneReason(),
                 QString("not attached through USB: a bus of this computer (driver %1)").arg(behaviour.driver));
    } else {
        QVERIFY(bus->usb);
        QCOMPARE(bus->usb->vendorId + ":" + bus->usb->productId, behaviour.usbId);
        QCOMPARE(bus->usb->serial, serial);
        QCOMPARE(bus->usb->portPath, port);
        // With usbId "V:P", serial "0001A2B3" and port "1-2.4", the label is "i2c-7 Name (USB V:P
        // serial 0001A2B3 at port 1-2.4)". Without a serial, the "serial ..." part is dropped.
        const QString identity = serial.isEmpty()
                                     ? QString("USB %1 at port %2").arg(behaviour.usbId, port)
                                     : QString("USB %1 serial %2 at port %3").arg(behaviour.usbId, serial, port);
        QCOMPARE(bus->label(), QString("i2c-7 %1 (%2)").arg(behaviour.adapterName, identity));
        QVERIFY(bus->leftAloneReason().isEmpty());
    }

    // The same buses object is asked again after removeBus. present, bus and buses must all see
    // the removal, so each call reads the tree as it is then.
    QVERIFY(buses.present(7));
    tree.removeBus(7);
    QVERIFY(!buses.present(7));
    QVERIFY(!buses.bus(7));
    QVERIFY(buses.buses().isEmpty());
}

void tst_SysfsI2cBuses::usbBusIsAnAdapterByItsDriverAlone_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("adapter");
    // Eight driver names that count as adapters. The row names are the driver strings themselves.
    for (const char *driver : {"i2c-tiny-usb", "cp2112", "mcp2221", "ft260", "i2c-diolan-u2c",
                               "RobotFuzz Open Source InterFace, OSIF", "dln2-i2c", "viperboard-i2c"})
        QTest::newRow(driver) << driver << true;
    // Drivers of USB devices whose I2C buses are not adapters.
    QTest::newRow("TV stick's tuner bus") << "em28xx" << false;
    QTest::newRow("DVB stick") << "dvb_usb_dib0700" << false;
    QTest::newRow("laptop's camera and power bridge") << "ljca-i2c" << false;
    QTest::newRow("audio bridge") << "i2c-cp2615" << false;
}

// The program opens such a bus without a question, and the udev rule opens
// it to the user: both go by the same drivers.
void tst_SysfsI2cBuses::usbBusIsAnAdapterByItsDriverAlone()
{
    QFETCH(QString, driver);
    QFETCH(bool, adapter);
    I2cDriverBehaviour behaviour = i2cDriverBehaviours().first();
    behaviour.driver = driver;
    SysfsTree tree;
    tree.addAdapter(7, behaviour);
    const auto bus = SysfsI2cBuses(tree.root()).bus(7);
    QVERIFY(bus && bus->usb);
    QCOMPARE(bus->isAdapter(), adapter);
    QCOMPARE(bus->leftAloneReason().isEmpty(), adapter);
    if (!adapter)
        QVERIFY2(bus->leftAloneReason().startsWith("below USB, but its driver (" + driver + ")"),
                 qPrintable(bus->leftAloneReason()));

    QFile rule(QStringLiteral(MZ_SOURCE_DIR "/resources/udev/60-mz510x-i2c.rules"));
    QVERIFY(rule.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(rule.readAll());
    // The offset 10 skips the ten characters of DRIVERS==" itself. The text up to the next quote
    // is then split on '|': DRIVERS=="cp2112|ft260" gives {"cp2112", "ft260"}. Only the first
    // DRIVERS== of the file is read.
    const qsizetype start = text.indexOf("DRIVERS==\"") + 10;
    const QStringList ruled = text.mid(start, text.indexOf('"', start) - start).split('|');
    // The rule's list must agree with isAdapter on every row, including the refused drivers.
    QCOMPARE(ruled.contains(driver), adapter);
}

void tst_SysfsI2cBuses::busNumberFromNameOrPath_data()
{
    QTest::addColumn<QString>("text");
    // busNumber takes "i2c-N" only at the start, followed by a space or the end, either bare or
    // after /dev/. Trailing text glued to the digits, a name placed later, or missing digits give
    // nothing.
    QTest::addColumn<int>("number"); // -1: none

    QTest::newRow("listed name") << "i2c-7 USB bridge on hidraw0" << 7;
    QTest::newRow("bare name") << "i2c-12" << 12;
    QTest::newRow("device path") << "/dev/i2c-3" << 3;
    QTest::newRow("other device") << "/dev/ttyUSB0" << -1;
    QTest::newRow("number glued to text") << "/dev/i2c-3x" << -1;
    QTest::newRow("name not first") << "bridge i2c-4" << -1;
    QTest::newRow("no number") << "i2c-" << -1;
}

void tst_SysfsI2cBuses::busNumberFromNameOrPath()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    // value_or(-1) turns "no number" into the -1 that the column uses.
    QCOMPARE(SysfsI2cBuses::busNumber(text).value_or(-1), number);
}

void tst_SysfsI2cBuses::busNumberFollowsALinkToTheNode()
{
    QTemporaryDir dev;
    QFile node(dev.filePath("i2c-9"));
    QVERIFY(node.open(QIODevice::WriteOnly));
    // The link's own name holds no number. The 9 can only come from the name of the file it points
    // to, which is a plain file here, not a device.
    QVERIFY(QFile::link(node.fileName(), dev.filePath("evaluation-board")));
    QCOMPARE(SysfsI2cBuses::busNumber(dev.filePath("evaluation-board")).value_or(-1), 9);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_SysfsI2cBuses)
#include "tst_sysfsi2cbuses.moc"
