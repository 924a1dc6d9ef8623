#include "hotplug/UdevAdapterMonitor.h"

#include <QSocketNotifier>
#include <libudev.h>

namespace {
QString attribute(udev_device *device, const char *name)
{
    const char *value = udev_device_get_sysattr_value(device, name);
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

// The USB device above an i2c-dev node, as udev reports it with the event.
std::optional<UsbIdentity> usbAbove(udev_device *device)
{
    udev_device *usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    if (!usb)
        return std::nullopt;
    return UsbIdentity{attribute(usb, "idVendor"), attribute(usb, "idProduct"), attribute(usb, "serial"),
                       QString::fromUtf8(udev_device_get_sysname(usb))};
}
} // namespace

UdevAdapterMonitor::UdevAdapterMonitor(SysfsI2cBuses buses, QObject *parent)
    : AdapterMonitor(parent)
    , m_buses(std::move(buses))
    , m_udev(udev_new())
{
    if (m_udev)
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "i2c-dev", nullptr) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0)
        return;
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevAdapterMonitor::receive);
}

UdevAdapterMonitor::~UdevAdapterMonitor()
{
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

std::optional<UsbIdentity> UdevAdapterMonitor::identityOf(const QString &adapterName) const
{
    const auto number = SysfsI2cBuses::busNumber(adapterName);
    const auto bus = number ? m_buses.bus(*number) : std::nullopt;
    return bus ? bus->usb : std::nullopt;
}

void UdevAdapterMonitor::receive()
{
    udev_device *device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return;
    const QString action = QString::fromUtf8(udev_device_get_action(device));
    const char *node = udev_device_get_devnode(device);
    // A removed node's USB device is being taken away by the kernel, which
    // holds its lock until every open node of it is closed: reading its
    // attributes now (libudev reads each parent's uevent) would wait for that
    // close for ever. The node's name is all that a removal needs.
    const bool removal = action == QLatin1String("remove");
    const AdapterEvent event{node ? QString::fromUtf8(node) : QString(), removal ? std::nullopt : usbAbove(device)};
    udev_device_unref(device);
    if (event.node.isEmpty())
        return;
    if (action == QLatin1String("add"))
        emit added(event);
    else if (removal)
        emit removed(event);
}
