#pragma once

#include <QString>
#include <array>
#include <optional>

// The eight parts of the family, in the order of the part option buttons.
namespace PartTable {
inline constexpr int PartCount = 8;

struct Part
{
    const char *name;  // option caption
    quint16 deviceId;  // what the part answers at register 0xFF
};

const std::array<Part, PartCount> &parts();
// The index of a part by its name, ignoring case.
std::optional<int> indexOf(const QString &name);
} // namespace PartTable
