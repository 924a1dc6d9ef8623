#include "i2cdev/SysfsI2cBuses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {
// A sysfs attribute's text, or empty when the file is missing.
QString attribute(const QDir &folder, const QString &name)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).simplified();
}
} // namespace

QString UsbIdentity::text() const
{
    QString text = QStringLiteral("USB");
    if (!vendorId.isEmpty() || !productId.isEmpty())
        text += QStringLiteral(" %1:%2").arg(vendorId, productId);
    if (!serial.isEmpty())
        text += QStringLiteral(" serial ") + serial;
    if (!portPath.isEmpty())
        text += QStringLiteral(" at port ") + portPath;
    return text;
}

bool UsbIdentity::sameDevice(const UsbIdentity &other) const
{
    if (vendorId != other.vendorId || productId != other.productId)
        return false;
    if (!serial.isEmpty() || !other.serial.isEmpty())
        return serial == other.serial;
    return !portPath.isEmpty() && portPath == other.portPath;
}

QString I2cBus::label() const
{
    QString text = QStringLiteral("i2c-%1").arg(number);
    if (!name.isEmpty())
        text += QLatin1Char(' ') + name;
    if (usb)
        text += QStringLiteral(" (%1)").arg(usb->text());
    // The program's adapter list is comma-separated: a comma in a name would split it.
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    return text;
}

bool I2cBus::isAdapter() const
{
    // The kernel's drivers of devices that are USB-to-I2C (or I2C, SPI and
    // GPIO) adapters and nothing else, as they name themselves in sysfs; the
    // udev rule 60-mz510x-i2c.rules names the same. Left out: the buses of
    // USB devices made for something else, such as em28xx and dvb-usb (TV
    // tuners), ljca (a laptop's bridge to its camera sensor and power chips)
    // and cp2615 (an audio bridge).
    static const QStringList AdapterDrivers{
        QStringLiteral("i2c-tiny-usb"),
        QStringLiteral("cp2112"),  // hid-cp2112
        QStringLiteral("mcp2221"), // hid-mcp2221
        QStringLiteral("ft260"),   // hid-ft260
        QStringLiteral("i2c-diolan-u2c"),
        QStringLiteral("RobotFuzz Open Source InterFace, OSIF"), // i2c-robotfuzz-osif
        QStringLiteral("dln2-i2c"),                              // i2c-dln2, Diolan DLN-2
        QStringLiteral("viperboard-i2c"),                        // i2c-viperboard, Nano River Viperboard
    };
    return usb && AdapterDrivers.contains(driver);
}

QString I2cBus::leftAloneReason() const
{
    if (isAdapter())
        return {};
    const QString unnamed = QStringLiteral("no driver");
    if (usb) {
        return QStringLiteral("below USB, but its driver (%1) is not one of a USB-to-I2C adapter: the bus of another "
                              "device, such as a TV tuner or a camera")
            .arg(driver.isEmpty() ? unnamed : driver);
    }
    const QString reason = QStringLiteral("not attached through USB: a bus of this computer");
    return driver.isEmpty() ? reason : reason + QStringLiteral(" (driver %1)").arg(driver);
}

SysfsI2cBuses::SysfsI2cBuses(QString root)
    : m_root(std::move(root))
{
}

QString SysfsI2cBuses::busFolder(int number) const
{
    return m_root + QStringLiteral("/bus/i2c/devices/i2c-%1").arg(number);
}

QList<I2cBus> SysfsI2cBuses::buses() const
{
    QList<I2cBus> result;
    const QDir devices(m_root + QStringLiteral("/bus/i2c/devices"));
    // The folder also holds the devices on the buses ("0-0050"); only adapters are "i2c-N".
    for (const QString &entry : devices.entryList({QStringLiteral("i2c-*")}, QDir::Dirs | QDir::System)) {
        if (const auto number = busNumber(entry)) {
            if (auto found = bus(*number))
                result.append(*found);
        }
    }
    std::sort(result.begin(), result.end(), [](const I2cBus &a, const I2cBus &b) { return a.number < b.number; });
    return result;
}

std::optional<I2cBus> SysfsI2cBuses::bus(int number) const
{
    const QString folder = QFileInfo(busFolder(number)).canonicalFilePath();
    if (folder.isEmpty())
        return std::nullopt;
    I2cBus bus;
    bus.number = number;
    bus.name = attribute(QDir(folder), QStringLiteral("name"));
    bus.driver = driverAbove(folder);
    bus.usb = usbDeviceAbove(folder);
    return bus;
}

bool SysfsI2cBuses::present(int number) const
{
    return QFileInfo::exists(busFolder(number));
}

// The nearest parent in the usb subsystem makes the bus a USB adapter; the
// nearest of those with idVendor is the USB device itself (the ones below it
// are its interfaces).
std::optional<UsbIdentity> SysfsI2cBuses::usbDeviceAbove(const QString &busFolder) const
{
    const QString usbSubsystem = QFileInfo(m_root + QStringLiteral("/bus/usb")).canonicalFilePath();
    const QString devicesFolder = QFileInfo(m_root + QStringLiteral("/devices")).canonicalFilePath();
    if (usbSubsystem.isEmpty() || devicesFolder.isEmpty())
        return std::nullopt;
    std::optional<UsbIdentity> usb;
    QDir folder(busFolder);
    while (folder.cdUp() && folder.absolutePath().startsWith(devicesFolder + QLatin1Char('/'))) {
        if (QFileInfo(folder.filePath(QStringLiteral("subsystem"))).canonicalFilePath() != usbSubsystem)
            continue;
        if (!usb)
            usb = UsbIdentity{};
        if (folder.exists(QStringLiteral("idVendor"))) {
            usb->vendorId = attribute(folder, QStringLiteral("idVendor"));
            usb->productId = attribute(folder, QStringLiteral("idProduct"));
            usb->serial = attribute(folder, QStringLiteral("serial"));
            usb->portPath = folder.dirName();
            break;
        }
    }
    return usb;
}

// The adapter's own device has no driver; the device it sits on (a USB
// interface, a HID device, a PCI function) is bound to the adapter's driver.
QString SysfsI2cBuses::driverAbove(const QString &busFolder) const
{
    const QString devicesFolder = QFileInfo(m_root + QStringLiteral("/devices")).canonicalFilePath();
    QDir folder(busFolder);
    while (folder.cdUp() && folder.absolutePath().startsWith(devicesFolder + QLatin1Char('/'))) {
        const QFileInfo driver(folder.filePath(QStringLiteral("driver")));
        if (driver.isSymLink())
            return QFileInfo(driver.symLinkTarget()).fileName();
    }
    return {};
}

std::optional<int> SysfsI2cBuses::busNumber(const QString &nameOrPath)
{
    static const QRegularExpression pattern(QStringLiteral("^i2c-(\\d+)(\\s|$)"));
    QString text = nameOrPath.trimmed();
    if (text.startsWith(QLatin1Char('/'))) {
        const QString target = QFileInfo(text).canonicalFilePath();
        text = QFileInfo(target.isEmpty() ? text : target).fileName();
    }
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int number = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}
