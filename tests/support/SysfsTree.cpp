/*
 * Builds a sysfs-like tree inside a temporary folder, so that tests can plant I2C buses where the
 * kernel's layout puts them. The constructor lays out the fixed top folders. addBus and addAdapter
 * then create device folders under devices/, attach subsystem and driver symlinks that point back
 * into bus/, and write attribute files. Every device path goes through device(), so all device
 * folders live below devices/. Attribute writes do not create folders, so each caller first
 * creates a device folder, through setSubsystem or addBus, before it writes attributes there.
 */
#include "support/SysfsTree.h"

#include "support/I2cDriverBehaviours.h"

#include <QDir>
#include <QFile>

// Creates the folders that the subsystem and bus links point into; class/i2c-adapter exists only
// in the older kernel layout, matching the extra links addBus makes for it.
SysfsTree::SysfsTree(Kernel kernel)
    : m_kernel(kernel)
{
    QDir root(m_dir.path());
    for (const char *folder :
         {"devices", "bus/usb/drivers", "bus/pci/drivers", "bus/hid/drivers", "bus/platform", "bus/i2c/devices"})
        root.mkpath(QLatin1String(folder));
    if (m_kernel == Kernel::Before6_12)
        root.mkpath(QStringLiteral("class/i2c-adapter"));
}

QString SysfsTree::device(const QString &path) const
{
    return root() + QStringLiteral("/devices/") + path;
}

// Creates the device folder if needed, then links its subsystem entry to bus/<subsystem>, for
// example bus/usb. QFile::link does not replace an existing link, so a second call on the same
// folder keeps the first subsystem.
void SysfsTree::setSubsystem(const QString &path, const QString &subsystem)
{
    QDir().mkpath(device(path));
    QFile::link(root() + QStringLiteral("/bus/") + subsystem, device(path) + QStringLiteral("/subsystem"));
}

// Links the device's driver entry to bus/<subsystem>/drivers/<driver>, creating that driver folder
// first; the device folder must already exist or no link is made.
void SysfsTree::setDriver(const QString &path, const QString &subsystem, const QString &driver)
{
    const QString folder = root() + QStringLiteral("/bus/%1/drivers/%2").arg(subsystem, driver);
    QDir().mkpath(folder);
    QFile::link(folder, device(path) + QStringLiteral("/driver"));
}

// Writes the value with a trailing newline, as sysfs attribute files read. WriteOnly truncates, so
// a later call replaces an earlier value; if the device folder is missing the open fails and
// nothing is written.
void SysfsTree::setAttribute(const QString &path, const QString &name, const QString &value)
{
    QFile file(device(path) + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(value.toUtf8() + '\n');
}

// Builds devices/<parent>/i2c-N, gives it a name attribute and links bus/i2c/devices/i2c-N to it.
// Each subsystems entry is split at its first '=': "pci0000:00/0000:00:14.0/usb1=usb" gives the
// path pci0000:00/0000:00:14.0/usb1 and the subsystem usb.
void SysfsTree::addBus(int number, const QString &parent, const QString &name, const QStringList &subsystems)
{
    const QString bus = QStringLiteral("i2c-%1").arg(number);
    const QString folder = parent + QLatin1Char('/') + bus;
    QDir().mkpath(device(folder));
    setAttribute(folder, QStringLiteral("name"), name);
    QFile::link(device(folder), root() + QStringLiteral("/bus/i2c/devices/") + bus);
    if (m_kernel == Kernel::Before6_12)
        QFile::link(device(folder), root() + QStringLiteral("/class/i2c-adapter/") + bus);
    for (const QString &entry : subsystems)
        setSubsystem(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
}

void SysfsTree::addAdapter(int number, const I2cDriverBehaviour &driver, const QString &port, const QString &serial)
{
    // An empty usbId marks a bus of the computer: the bus sits directly below one fixed PCI
    // function bound to the driver's driver name.
    if (driver.usbId.isEmpty()) {
        const QString function = QStringLiteral("pci0000:00/0000:00:1f.4");
        setSubsystem(function, QStringLiteral("pci"));
        setDriver(function, QStringLiteral("pci"), driver.driver);
        addBus(number, function, driver.adapterName);
        return;
    }
    // A USB adapter hangs below a fixed PCI controller function and its root hub usb1.
    const QString usbController = QStringLiteral("pci0000:00/0000:00:14.0");
    const QString rootHub = usbController + QStringLiteral("/usb1");
    setSubsystem(usbController, QStringLiteral("pci"));
    setDriver(usbController, QStringLiteral("pci"), QStringLiteral("xhci_hcd"));
    // The root hub is a USB device too: the adapter's identity is that of the nearest one.
    setSubsystem(rootHub, QStringLiteral("usb"));
    setAttribute(rootHub, QStringLiteral("idVendor"), QStringLiteral("1d6b"));
    setAttribute(rootHub, QStringLiteral("idProduct"), QStringLiteral("0002"));
    // "1-2.4" sits on port 4 of the hub "1-2": every hub on the way is a USB device as well.
    QString usbDevice = rootHub;
    const QStringList ports = port.split(QLatin1Char('.'));
    // For port "1-2.4" the hops are "1-2" and "1-2.4", giving usb1/1-2 and then usb1/1-2/1-2.4,
    // each set up as a hub.
    for (qsizetype hop = 0; hop < ports.size(); ++hop) {
        usbDevice += QLatin1Char('/') + QStringList(ports.mid(0, hop + 1)).join(QLatin1Char('.'));
        setSubsystem(usbDevice, QStringLiteral("usb"));
        setAttribute(usbDevice, QStringLiteral("idVendor"), QStringLiteral("05e3"));
        setAttribute(usbDevice, QStringLiteral("idProduct"), QStringLiteral("0608"));
    }
    // The last hop is the adapter itself: the hub ids written in the loop are overwritten with the
    // two halves of usbId, split at ':'.
    setDriver(usbDevice, QStringLiteral("usb"), QStringLiteral("usb"));
    setAttribute(usbDevice, QStringLiteral("idVendor"), driver.usbId.section(QLatin1Char(':'), 0, 0));
    setAttribute(usbDevice, QStringLiteral("idProduct"), driver.usbId.section(QLatin1Char(':'), 1));
    if (!serial.isEmpty())
        setAttribute(usbDevice, QStringLiteral("serial"), serial);
    // The interface folder is the port plus ":1.0", for example 1-2.4:1.0.
    QString parent = usbDevice + QLatin1Char('/') + port + QStringLiteral(":1.0");
    setSubsystem(parent, QStringLiteral("usb"));
    if (driver.onHidDevice) {
        setDriver(parent, QStringLiteral("usb"), QStringLiteral("usbhid"));
        // The HID device folder is named 0003:<usbId in upper case>.<number padded to four
        // digits>; with usbId "1a2b:3c4d" and number 3 that gives 0003:1A2B:3C4D.0003.
        parent += QStringLiteral("/0003:%1.%2").arg(driver.usbId.toUpper()).arg(number, 4, 10, QLatin1Char('0'));
        setSubsystem(parent, QStringLiteral("hid"));
        setDriver(parent, QStringLiteral("hid"), driver.driver);
    } else {
        setDriver(parent, QStringLiteral("usb"), driver.driver);
    }
    // The bus goes below the HID device for a HID driver and below the interface otherwise.
    addBus(number, parent, driver.adapterName);
}

// Reads where the bus link points before removing the link, since the link is what locates the bus
// folder. Only the i2c-N folder goes; its parent device folders stay. On a Linux 6.12 tree there
// is no class link and that remove does nothing.
void SysfsTree::removeBus(int number)
{
    const QString bus = QStringLiteral("/i2c-%1").arg(number);
    QDir(QFile::symLinkTarget(root() + QStringLiteral("/bus/i2c/devices") + bus)).removeRecursively();
    QFile::remove(root() + QStringLiteral("/bus/i2c/devices") + bus);
    QFile::remove(root() + QStringLiteral("/class/i2c-adapter") + bus);
}
