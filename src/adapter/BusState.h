#pragma once

#include "chip/ChargerRegisters.h"

#include <QtGlobal>

// Which bus the charger registers are reached on. TargetAddress is read by every
// transaction at call time; the routed operations, the test-mode switch and the
// test panels set it before their own transfers.
struct BusState
{
    qint16 TargetAddress = Chip::SmbusAddress;
    bool TestModeActive = false;
    // The adapter has gone away: every transaction fails at once, without
    // touching the adapter, until it is opened again.
    bool AdapterUnplugged = false;
};
