#pragma once

#include "panels/RangeLimits.h"
#include "panels/RegisterFrame.h"

#include <QtGlobal>
#include <array>

// What differs between the three registers whose word is a physical quantity
// with one unit per count.
struct ValueRegister
{
    quint8 command;
    QString caption;
    QString unit;
    quint16 activeMask; // the bits the chip keeps
    RangeLimits limits;
    RegisterFrame::Names names;
    QString warningName;
    QString startText;
    int topTwips;
    // Only Charge Current keeps a shown warning when its read fails.
    bool failedReadHidesWarning;
};

namespace ValueRegisters {
enum Index { ChargeCurrent, ChargeVoltage, InputCurrent, Count };

const std::array<ValueRegister, Count> &table();
} // namespace ValueRegisters
