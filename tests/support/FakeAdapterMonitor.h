#pragma once

#include "hotplug/AdapterMonitor.h"

// The udev seam for tests: says which USB device the open adapter is, and the
// test emits added() and removed() itself.
class FakeAdapterMonitor : public AdapterMonitor
{
    Q_OBJECT

public:
    std::optional<UsbIdentity> identity;

    std::optional<UsbIdentity> identityOf(const QString &) const override { return identity; }
};
