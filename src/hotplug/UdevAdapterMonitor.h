#pragma once

#include "hotplug/AdapterMonitor.h"

#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

// Listens to udev for i2c-dev nodes that appear and go; the monitor's socket
// wakes the event loop, no thread polls. Where udev cannot be reached (a
// container without it) it stays silent and isWatching() says so.
class UdevAdapterMonitor : public AdapterMonitor
{
    Q_OBJECT

public:
    explicit UdevAdapterMonitor(SysfsI2cBuses buses = SysfsI2cBuses(), QObject *parent = nullptr);
    ~UdevAdapterMonitor() override;

    bool isWatching() const { return m_notifier != nullptr; }
    std::optional<UsbIdentity> identityOf(const QString &adapterName) const override;

private:
    void receive();

    SysfsI2cBuses m_buses;
    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
};
