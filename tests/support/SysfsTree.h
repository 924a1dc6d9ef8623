#pragma once

#include <QStringList>
#include <QTemporaryDir>

// A temporary sysfs tree laid out as the kernel lays out /sys: the bus folders
// under devices/, the bus/i2c/devices and class/i2c-adapter links to them, and
// subsystem links on the parent devices.
class SysfsTree
{
public:
    SysfsTree();

    QString root() const { return m_dir.path(); }
    // Adds bus i2c-N below the device folder parent (relative to devices/).
    // subsystems gives parent folders their subsystem: "pci0000:00/0000:00:14.0/usb1=usb".
    void addBus(int number, const QString &parent, const QString &name, const QStringList &subsystems = {});

private:
    QTemporaryDir m_dir;
};
