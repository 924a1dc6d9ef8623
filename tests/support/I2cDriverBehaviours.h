#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// How the kernel's I2C adapter drivers behave as seen through i2c-dev, as
// their sources show it: the common USB adapters and, for contrast, the
// mainboard's SMBus. The fake sysfs tree and the fake system calls play these
// rows, so each test runs against every driver instead of one hand-made case.
struct I2cDriverBehaviour
{
    QString row;         // the test row
    QString driver;      // the driver bound to the device that the adapter sits on
    QString adapterName; // the adapter's name attribute
    QString usbId;       // "vendor:product" of the USB device; empty for a bus of the computer
    bool onHidDevice;    // a HID driver: the adapter sits on a HID device below the USB interface
    quint64 functions;   // I2C_FUNCS
    int nackErrno;       // an address that nobody acknowledges
    int unplugErrno;     // one code that a transfer can end with once the device is gone
    // When the adapter itself stops answering: how long the driver waits and what it returns.
    // A wait of 0 means the driver waits for the adapter's timeout (I2C_TIMEOUT).
    int stalledMs;
    int stalledErrno;
    bool writeThenRead; // a write and a read joined by a repeated start in one transfer
    int timeoutMs = 1000; // the adapter's timeout (I2C_TIMEOUT) as its driver sets it: the kernel's 1 s by default
};

const QList<I2cDriverBehaviour> &i2cDriverBehaviours();
// The USB adapters of the table only.
QList<I2cDriverBehaviour> usbI2cDriverBehaviours();
