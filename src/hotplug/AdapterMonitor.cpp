/*
 * Compares bus numbers when the node has one, and otherwise compares the names exactly.
 */
#include "hotplug/AdapterMonitor.h"

bool AdapterEvent::names(const QString &adapterName) const
{
    const auto number = SysfsI2cBuses::busNumber(node);
    return number ? number == SysfsI2cBuses::busNumber(adapterName) : node == adapterName;
}
