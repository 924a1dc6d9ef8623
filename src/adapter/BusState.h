#pragma once

#include <QtGlobal>

// Which bus the charger registers are reached on. TargetAddress is read by every
// transaction at call time; the routed operations, the test-mode switch and the
// test panels set it before their own transfers.
struct BusState
{
    static constexpr qint16 SmbusAddress = 18;
    static constexpr qint16 TestModeAddress = 1;

    qint16 TargetAddress = SmbusAddress;
    bool TestModeActive = false;
};
