#pragma once

#include <QList>
#include <QString>
#include <optional>

// The USB device that carries an I2C adapter, as sysfs describes it: what
// tells one adapter from another when bus numbers change at every plug.
struct UsbIdentity
{
    QString vendorId;  // idVendor, "10c4"
    QString productId; // idProduct, "ea90"
    QString serial;    // the device's serial number string; empty when it has none
    QString portPath;  // where it is plugged in: "1-2.4" is USB bus 1, port 2, then port 4 of a hub

    // "USB 10c4:ea90 serial 0001A2B3 at port 1-2"
    QString text() const;
    // Whether other is this adapter plugged in again: the same vendor, product
    // and serial number, or, for an adapter without a serial number, the same
    // vendor and product in the same USB port.
    bool sameDevice(const UsbIdentity &other) const;
};

// One I2C bus of the machine as the kernel describes it.
struct I2cBus
{
    int number = -1;
    QString name;                   // the adapter's own name, e.g. "i2c-tiny-usb at bus 001 device 004"
    QString driver;                 // the kernel driver of the device the adapter sits on, e.g. "cp2112"
    std::optional<UsbIdentity> usb; // set when the adapter sits below a USB device

    QString devicePath() const { return QStringLiteral("/dev/i2c-%1").arg(number); }
    // Whether this is a USB-to-I2C adapter, which the program opens without
    // a question: below a USB device, with a driver of such adapters. A TV
    // stick's tuner bus or a laptop's USB bridge to its camera sensor and
    // power chips sits below USB as well, and is no adapter.
    bool isAdapter() const;
    // "i2c-7 <name> (<USB identity>)": how the program names the adapter. It
    // holds no comma, which separates the adapters in the program's list.
    QString label() const;
    // Why the program leaves this bus alone unless the user names it, with its
    // driver; empty for a USB-to-I2C adapter.
    QString leftAloneReason() const;
};

// Finds the I2C buses under a sysfs root (/sys on a running system, a
// temporary tree in tests) and tells the USB adapters from the buses of the
// computer itself: a bus counts as USB only when one of its parent devices
// belongs to the usb subsystem. Names are not trusted for this.
//
// Everything is read from /sys/bus/i2c/devices/i2c-N, the adapter's own
// folder: Linux 6.12 removed the /sys/class/i2c-adapter links.
class SysfsI2cBuses
{
public:
    explicit SysfsI2cBuses(QString root = QStringLiteral("/sys"));

    QString root() const { return m_root; }
    // Every bus, by number.
    QList<I2cBus> buses() const;
    std::optional<I2cBus> bus(int number) const;
    // Whether the kernel still has bus i2c-N. Its folder goes as soon as the
    // adapter's driver lets go of it, even while a program holds the node open:
    // after a failed transfer this tells an unplugged adapter from a bus error.
    bool present(int number) const;

    // The bus number in an adapter name ("i2c-7 ...") or a device path
    // ("/dev/i2c-7", or a link to it).
    static std::optional<int> busNumber(const QString &nameOrPath);

private:
    QString busFolder(int number) const;
    std::optional<UsbIdentity> usbDeviceAbove(const QString &busFolder) const;
    QString driverAbove(const QString &busFolder) const;

    QString m_root;
};
