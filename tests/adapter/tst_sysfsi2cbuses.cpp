// Which I2C buses of a machine count as USB adapters, on temporary sysfs trees.
#include "adapter/SysfsI2cBuses.h"
#include "support/SysfsTree.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each slot builds its own input: a SysfsTree per row for the USB cases, plain strings for the
// name cases and a QTemporaryDir for the link case.
class tst_SysfsI2cBuses : public QObject
{
    Q_OBJECT

private slots:
    void usbAdaptersAcceptedOthersRefused_data();
    void usbAdaptersAcceptedOthersRefused();
    void busNumberFromNameOrPath_data();
    void busNumberFromNameOrPath();
    void busNumberFollowsALinkToTheNode();
};

namespace {
// A USB port below a PCI host controller. The rows that expect a USB adapter put their parent
// somewhere below this port.
const QString UsbPort = QStringLiteral("pci0000:00/0000:00:14.0/usb1/1-2");
// Each entry is "path=subsystem", one for each ancestor in the tree: a pci controller, then three
// usb levels down to interface 1-2:1.0.
const QStringList UsbParents = {"pci0000:00/0000:00:14.0=pci", "pci0000:00/0000:00:14.0/usb1=usb",
                                "pci0000:00/0000:00:14.0/usb1/1-2=usb", "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0=usb"};
} // namespace

void tst_SysfsI2cBuses::usbAdaptersAcceptedOthersRefused_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QStringList>("subsystems");
    QTest::addColumn<bool>("usb");

    // The adapter's direct parent is a hid device, not the usb interface, so a usb ancestor
    // further up must still count.
    QTest::newRow("USB HID bridge") << UsbPort + "/1-2:1.0/0003:1234:5678.0001"
                                    << UsbParents + QStringList{UsbPort + "/1-2:1.0/0003:1234:5678.0001=hid"} << true;
    QTest::newRow("i2c-tiny-usb") << UsbPort + "/1-2:1.0" << UsbParents << true;
    // The parent lies below another bus, i2c-6, and a mux device. Because the expected result is
    // true, a USB ancestor that is several levels up still makes the bus USB.
    QTest::newRow("mux channel below a USB adapter")
        << UsbPort + "/1-2:1.0/i2c-6/6-0070/channel-0" << UsbParents << true;
    QTest::newRow("motherboard SMBus") << "pci0000:00/0000:00:1f.4" << QStringList{"pci0000:00/0000:00:1f.4=pci"}
                                       << false;
    QTest::newRow("GPU bus") << "pci0000:00/0000:00:02.0/drm/card0/card0-DP-1"
                             << QStringList{"pci0000:00/0000:00:02.0=pci"} << false;
    // This row has the same mux shape as the USB one, but only pci sits above it, so the shape of
    // the path alone decides nothing.
    QTest::newRow("mux channel below the motherboard")
        << "pci0000:00/0000:00:1f.4/i2c-0/0-0070/channel-1" << QStringList{"pci0000:00/0000:00:1f.4=pci"} << false;
    // "usb" appears in the folder name, but the only subsystem listed is platform. The expected
    // false shows that text in the path is not what decides.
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
    QCOMPARE(found.first().usb, usb);
    // The device path comes from the bus number, so bus 7 gives "/dev/i2c-7".
    QCOMPARE(found.first().devicePath(), QString("/dev/i2c-7"));
    // Only bus 7 exists in the tree, so looking up number 8 yields nothing.
    QVERIFY(!buses.bus(8));
}

void tst_SysfsI2cBuses::busNumberFromNameOrPath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number"); // -1: none

    // The number is taken from the leading "i2c-N" word, even when more text follows after a
    // space.
    QTest::newRow("listed name") << "i2c-7 USB bridge on hidraw0" << 7;
    QTest::newRow("bare name") << "i2c-12" << 12;
    QTest::newRow("device path") << "/dev/i2c-3" << 3;
    QTest::newRow("other device") << "/dev/ttyUSB0" << -1;
    // The digits must end the word, so "i2c-3x" gives no number rather than 3.
    QTest::newRow("number glued to text") << "/dev/i2c-3x" << -1;
    QTest::newRow("name not first") << "bridge i2c-4" << -1;
    QTest::newRow("no number") << "i2c-" << -1;
}

void tst_SysfsI2cBuses::busNumberFromNameOrPath()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    // value_or(-1) turns an empty result into -1, which lets a single int column hold both
    // outcomes.
    QCOMPARE(SysfsI2cBuses::busNumber(text).value_or(-1), number);
}

void tst_SysfsI2cBuses::busNumberFollowsALinkToTheNode()
{
    QTemporaryDir dev;
    QFile node(dev.filePath("i2c-9"));
    QVERIFY(node.open(QIODevice::WriteOnly));
    // "evaluation-board" carries no number in its name, so the 9 can only come from the name of
    // the file the link points to. An empty regular file is enough as that target.
    QVERIFY(QFile::link(node.fileName(), dev.filePath("evaluation-board")));
    QCOMPARE(SysfsI2cBuses::busNumber(dev.filePath("evaluation-board")).value_or(-1), 9);
}

QTEST_GUILESS_MAIN(tst_SysfsI2cBuses)
#include "tst_sysfsi2cbuses.moc"
