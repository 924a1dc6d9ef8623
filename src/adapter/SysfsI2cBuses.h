#pragma once

#include <QList>
#include <QString>
#include <optional>

// One I2C bus of the machine as the kernel describes it.
struct I2cBus
{
    int number = -1;
    QString name; // the adapter's own name, e.g. "i2c-tiny-usb at bus 001 device 004"
    bool usb = false;
    QString usbIdentity; // "USB 0403:c631 bus 1 device 4" for a USB adapter, as far as sysfs tells

    QString devicePath() const { return QStringLiteral("/dev/i2c-%1").arg(number); }
    // "i2c-7 <name>": how the program names the adapter.
    QString label() const;
};

// Finds the I2C buses under a sysfs root (/sys on a running system, a
// temporary tree in tests) and tells the USB adapters from the buses of the
// computer itself: a bus counts as USB only when one of its parent devices
// belongs to the usb subsystem. Names are not trusted for this.
class SysfsI2cBuses
{
public:
    explicit SysfsI2cBuses(QString root = QStringLiteral("/sys"));

    QString root() const { return m_root; }
    // Every bus, by number.
    QList<I2cBus> buses() const;
    std::optional<I2cBus> bus(int number) const;

    // The bus number in an adapter name ("i2c-7 ...") or a device path
    // ("/dev/i2c-7", or a link to it).
    static std::optional<int> busNumber(const QString &nameOrPath);

private:
    // Whether a parent device belongs to the usb subsystem, and which USB device it is.
    bool belowUsbDevice(const QString &busFolder, QString &identity) const;

    QString m_root;
};
