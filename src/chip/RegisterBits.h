#pragma once

#include "chip/ChargerRegisters.h"

#include <QString>
#include <QStringList>

// The bits of a register by name, and the comparison of two words of a
// register, for the window and the shell alike.
namespace RegisterBits {
// "15 ACOK next time delay" (Charge Option, named as the part's tool tips
// name it; "1 not in use" for a bit the part does not use), "11 (2048 mA)"
// for a value register, "3" for an ID.
QString name(const Chip::Register &reg, int bit, int partIndex);
// The names of the bits set in mask, bit 15 first.
QStringList names(const Chip::Register &reg, quint16 mask, int partIndex);
// "15-13, 5-0": the bits set in mask as ranges, bit 15 first; "none" for 0.
QString ranges(quint16 mask);

// The bits of two words of a register that differ where it matters: the bits
// the chip keeps, or all sixteen of a register it does not write (an ID).
quint16 differing(const Chip::Register &reg, quint16 a, quint16 b);
} // namespace RegisterBits
