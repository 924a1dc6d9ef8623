/*
 * Lists the I2C adapters that the kernel describes under a sysfs root. buses() scans
 * bus/i2c/devices for i2c-N entries, turns each entry name into a number with busNumber() and
 * builds each bus with bus(). bus() reads the adapter's name from class/i2c-adapter and asks
 * belowUsbDevice() whether a parent device folder belongs to the usb subsystem. The result is
 * sorted by bus number.
 */
#include "adapter/SysfsI2cBuses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

QString I2cBus::label() const
{
    // The program's adapter list is comma-separated: a comma in a name would split it.
    QString shownName = name;
    shownName.replace(QLatin1Char(','), QLatin1Char(' '));
    // Example: bus 7 named "tiny, usb" gives "i2c-7 tiny  usb". An unreadable or empty name gives
    // just "i2c-7".
    return shownName.isEmpty() ? QStringLiteral("i2c-%1").arg(number)
                               : QStringLiteral("i2c-%1 %2").arg(number).arg(shownName);
}

SysfsI2cBuses::SysfsI2cBuses(QString root)
    : m_root(std::move(root))
{
}

QList<I2cBus> SysfsI2cBuses::buses() const
{
    QList<I2cBus> result;
    const QDir devices(m_root + QStringLiteral("/bus/i2c/devices"));
    // The folder also holds the devices on the buses ("0-0050"); only adapters are "i2c-N".
    for (const QString &entry : devices.entryList({QStringLiteral("i2c-*")}, QDir::Dirs | QDir::System)) {
        // Entries whose name carries no bus number are skipped, and bus() drops any entry whose
        // folder cannot be resolved.
        if (const auto number = busNumber(entry)) {
            if (auto found = bus(*number))
                result.append(*found);
        }
    }
    // Directory order is by name, where "i2c-10" sorts before "i2c-2", so the list is sorted
    // numerically here.
    std::sort(result.begin(), result.end(), [](const I2cBus &a, const I2cBus &b) { return a.number < b.number; });
    return result;
}

std::optional<I2cBus> SysfsI2cBuses::bus(int number) const
{
    // canonicalFilePath follows the link to the device's real folder and is empty when the entry
    // does not exist; that is how a missing bus is detected.
    const QString folder =
        QFileInfo(m_root + QStringLiteral("/bus/i2c/devices/i2c-%1").arg(number)).canonicalFilePath();
    if (folder.isEmpty())
        return std::nullopt;
    I2cBus bus;
    bus.number = number;
    QFile name(m_root + QStringLiteral("/class/i2c-adapter/i2c-%1/name").arg(number));
    // A missing or unreadable name file leaves the name empty, and the bus is still returned.
    if (name.open(QIODevice::ReadOnly))
        bus.name = QString::fromUtf8(name.readAll()).trimmed();
    bus.usb = belowUsbDevice(folder, bus.usbIdentity);
    return bus;
}

bool SysfsI2cBuses::belowUsbDevice(const QString &busFolder, QString &identity) const
{
    // Both are resolved to canonical paths so they compare directly with the resolved subsystem
    // links of the parent folders.
    const QString usbSubsystem = QFileInfo(m_root + QStringLiteral("/bus/usb")).canonicalFilePath();
    const QString devicesFolder = QFileInfo(m_root + QStringLiteral("/devices")).canonicalFilePath();
    if (usbSubsystem.isEmpty() || devicesFolder.isEmpty())
        return false;
    const auto attribute = [](const QDir &folder, const char *name) {
        QFile file(folder.filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    };
    bool usb = false;
    QDir folder(busFolder);
    // Walks up from the bus folder one parent at a time and stops on leaving the devices folder.
    // The trailing separator keeps a sibling folder that merely shares the prefix from counting.
    while (folder.cdUp() && folder.absolutePath().startsWith(devicesFolder + QLatin1Char('/'))) {
        // A parent whose subsystem link resolves to the usb subsystem is a USB device or one of
        // its interfaces.
        const QString subsystem = QFileInfo(folder.filePath(QStringLiteral("subsystem"))).canonicalFilePath();
        if (subsystem != usbSubsystem)
            continue;
        usb = true;
        // The interface below the USB device belongs to usb too, but only the device has an identity.
        const QString vendor = attribute(folder, "idVendor");
        // Only the device folder carries idVendor. For an interface the walk goes on to the
        // parent, and usb stays true even if no identity is ever found.
        if (!vendor.isEmpty()) {
            identity = QStringLiteral("USB %1:%2 bus %3 device %4")
                           .arg(vendor, attribute(folder, "idProduct"), attribute(folder, "busnum"),
                                attribute(folder, "devnum"));
            break;
        }
    }
    return usb;
}

std::optional<int> SysfsI2cBuses::busNumber(const QString &nameOrPath)
{
    // The digits must be followed by whitespace or the end of the text: "i2c-7" and "i2c-7 name"
    // match, "i2c-7x" does not.
    static const QRegularExpression pattern(QStringLiteral("^i2c-(\\d+)(\\s|$)"));
    QString text = nameOrPath.trimmed();
    // A path is resolved through links first, so a link to /dev/i2c-7 yields its target's name. If
    // the path cannot be resolved, its own last part is used.
    if (text.startsWith(QLatin1Char('/'))) {
        const QString target = QFileInfo(text).canonicalFilePath();
        text = QFileInfo(target.isEmpty() ? text : target).fileName();
    }
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // A digit string too long for int makes toInt fail, giving no number rather than a wrapped
    // one.
    const int number = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}
