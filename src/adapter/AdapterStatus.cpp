/*
 * Turns an adapter status into the short phrase that a bus trace or status line shows.
 */
#include "adapter/AdapterStatus.h"

QString AdapterStatus::describe(qint16 status)
{
    // Each named status gets a fixed phrase. Any other value, such as 15 or -1, falls through the
    // switch to "status 15" or "status -1", so the text is never empty.
    switch (status) {
    case Ok: return QStringLiteral("ok");
    case NotOpen: return QStringLiteral("no adapter open");
    case NoAcknowledge: return QStringLiteral("no acknowledge");
    case Timeout: return QStringLiteral("timeout");
    case ArbitrationLost: return QStringLiteral("arbitration lost");
    case BusBusy: return QStringLiteral("bus busy");
    case NotSupported: return QStringLiteral("not supported by this adapter");
    case InvalidArgument: return QStringLiteral("invalid argument");
    case IoError: return QStringLiteral("I/O error");
    case Unplugged: return QStringLiteral("adapter unplugged");
    case ReservedAddress: return QStringLiteral("reserved I2C address");
    case AddressInUse: return QStringLiteral("address in use by a kernel driver");
    case AccessDenied: return QStringLiteral("permission denied");
    case NotUsbAdapter: return QStringLiteral("not a USB adapter");
    case InUse: return QStringLiteral("in use by another program");
    }
    return QStringLiteral("status %1").arg(status);
}
