#pragma once

#include <QString>
#include <QtGlobal>

// The non-zero statuses that our adapter back-ends return. Callers only ever
// test for 0; the values exist so that a bus trace or a status line can say
// what went wrong.
namespace AdapterStatus {
inline constexpr qint16 Ok = 0;
inline constexpr qint16 NotOpen = 1;       // no adapter is open
inline constexpr qint16 NoAcknowledge = 2; // the device did not answer
inline constexpr qint16 Timeout = 3;
inline constexpr qint16 ArbitrationLost = 4;
inline constexpr qint16 BusBusy = 5;
inline constexpr qint16 NotSupported = 6;     // the adapter cannot do this transfer
inline constexpr qint16 InvalidArgument = 7;  // e.g. a reserved bus address
inline constexpr qint16 IoError = 8;          // any other failure of the system call
inline constexpr qint16 Unplugged = 9;        // the adapter has gone away: nothing is sent until it is opened again
inline constexpr qint16 ReservedAddress = 10; // the device address maps to a reserved bus address
inline constexpr qint16 AddressInUse = 11;    // a kernel driver has bound the bus address
inline constexpr qint16 AccessDenied = 12;    // no permission to open the adapter
inline constexpr qint16 NotUsbAdapter = 13;   // a bus of the computer itself, not opened unasked
inline constexpr qint16 InUse = 14;           // another program holds the adapter

QString describe(qint16 status);
} // namespace AdapterStatus
