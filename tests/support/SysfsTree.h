#pragma once

#include <QStringList>
#include <QTemporaryDir>

struct I2cDriverBehaviour;

// A temporary sysfs tree laid out as the kernel lays out /sys: the bus folders
// under devices/, the bus/i2c/devices links to them, subsystem and driver links
// on the parent devices, and the attributes of the USB devices. Linux 6.12
// removed the class/i2c-adapter links; the tree of an older kernel has them.
class SysfsTree
{
public:
    enum class Kernel { Linux6_12, Before6_12 };

    explicit SysfsTree(Kernel kernel = Kernel::Linux6_12);

    QString root() const { return m_dir.path(); }
    // Adds bus i2c-N below the device folder parent (relative to devices/).
    // subsystems gives parent folders their subsystem: "pci0000:00/0000:00:14.0/usb1=usb".
    void addBus(int number, const QString &parent, const QString &name, const QStringList &subsystems = {});
    // Adds bus i2c-N as the driver's probe leaves it: for a USB adapter below
    // the USB device at port ("1-2") with the driver's ids and serial, its
    // interface and, for a HID driver, the HID device; for a bus of the
    // computer below a PCI function.
    void addAdapter(int number, const I2cDriverBehaviour &driver, const QString &port = QStringLiteral("1-2"),
                    const QString &serial = {});
    // What the adapter's removal leaves: no bus i2c-N.
    void removeBus(int number);

private:
    QString device(const QString &path) const;
    void setSubsystem(const QString &path, const QString &subsystem);
    void setDriver(const QString &path, const QString &subsystem, const QString &driver);
    void setAttribute(const QString &path, const QString &name, const QString &value);

    QTemporaryDir m_dir;
    Kernel m_kernel;
};
