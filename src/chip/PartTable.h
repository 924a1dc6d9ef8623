#pragma once

#include <QString>
#include <array>
#include <optional>

// The eight parts of the family, in the order of the part option buttons, and
// how each one dresses the window: the meaning of the Charge Option bits that
// differ between parts, the caption of the register 0x3F frame and the device
// ID the part should answer with.
namespace PartTable {
inline constexpr int PartCount = 8;

// The Charge Option bits whose meaning depends on the part.
inline constexpr std::array<int, 10> PersonalBits{15, 12, 11, 8, 6, 5, 4, 3, 2, 1};
// The tool tip of a Charge Option bit that the part does not use.
inline constexpr char NotInUse[] = "Not In Use";

struct Part
{
    const char *name; // option caption
    quint16 deviceId; // what the part answers at register 0xFF
    // Tool tips of the PersonalBits, in that order; nullptr for a bit the part
    // does not use, which turns grey.
    std::array<const char *, PersonalBits.size()> chargeOptionTips;
    const char *dpmCaption;        // the register 0x3F frame
    const char *partNumberCaption; // the expected device ID
};

const std::array<Part, PartCount> &parts();
// The index of a part by its name, ignoring case.
std::optional<int> indexOf(const QString &name);
// The tool tip that a Charge Option bit shows before any part is chosen, the
// one of the first part.
QString chargeOptionStartTip(int bit);
// The tool tip of a Charge Option bit for a part, or nothing for a bit that
// the part does not use.
std::optional<QString> chargeOptionTip(const Part &part, int bit);
// The name of a bit in its tool tip, the text before the meaning of its
// values: "Learn" in "Learn 0: Disable; 1: Enable".
QString bitName(const QString &toolTip);
} // namespace PartTable
