#pragma once

#include "chip/ChargerRegisters.h"
#include "panels/RegisterFrame.h"

#include <array>

// What differs between the frames of the three registers whose word is a
// physical quantity with one unit per count; the register itself (address,
// unit, kept bits, range) comes from the chip's table.
struct ValueRegister
{
    Chip::RegisterId id;
    QString caption;
    RegisterFrame::Names names;
    QString warningName;
    QString startText;
    int topTwips;
    // Only Charge Current keeps a shown warning when its read fails.
    bool failedReadHidesWarning;

    const Chip::Register &chip() const { return Chip::registerOf(id); }
    const RangeLimits &limits() const { return *chip().limits; }
};

namespace ValueRegisters {
enum Index { ChargeCurrent, ChargeVoltage, InputCurrent, Count };

const std::array<ValueRegister, Count> &table();
} // namespace ValueRegisters
