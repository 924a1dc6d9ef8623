#pragma once

#include "i2cdev/SysfsI2cBuses.h"

#include <QObject>
#include <optional>

// An adapter node that appeared or went: its node ("/dev/i2c-7", or the name
// the simulated board is listed under) and the USB device it sits on, when
// that is known.
struct AdapterEvent
{
    QString node;
    std::optional<UsbIdentity> usb;

    // Whether the adapter listed under adapterName ("i2c-7 ...") is this node.
    bool names(const QString &adapterName) const;
};

// Watches adapters come and go. The real one listens to udev; the simulated
// board has its own; tests emit the signals themselves.
class AdapterMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The USB device of the adapter listed under adapterName, while it is
    // plugged in; nothing when it is unknown.
    virtual std::optional<UsbIdentity> identityOf(const QString &adapterName) const = 0;

signals:
    void added(const AdapterEvent &event);
    void removed(const AdapterEvent &event);
};
