#pragma once

#include "chip/ChargerRegisters.h"

#include <QString>
#include <optional>

// A register's value as text, the way its field in the window takes and shows
// it: four hexadecimal digits for Charge Option and the IDs, a decimal number
// of mA or mV for the three value registers.
namespace RegisterValue {
// The word that a text stands for: one to four hexadecimal digits for a hex
// register, digits only and at most 65535 for the others, or for any register
// 0x and one to four hexadecimal digits. On a text the field would refuse
// returns nothing and says why in error.
std::optional<quint16> parse(const Chip::Register &reg, const QString &text, QString &error);
// "F902", "2048".
QString text(const Chip::Register &reg, quint16 word);
// "0xF902", "2048 mA".
QString withUnit(const Chip::Register &reg, quint16 word);
// "0x14": the register's address as the shell takes it.
QString address(const Chip::Register &reg);
// The range warning that the window shows beside the register for a word, or nothing.
std::optional<QString> warning(const Chip::Register &reg, quint16 word);
} // namespace RegisterValue
