/*
 * Holds the eight parts' Charge Option tool tips, frame captions and device IDs, and works out
 * which tip a bit shows. Each tip string is defined once and shared by every part whose bit means
 * the same; a null entry marks a bit the part does not use. chargeOptionTip picks from the part's
 * row for the ten PersonalBits and from the start table for the rest. bitName cuts a tip down to
 * the bit's name.
 */
#include "chip/PartTable.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
constexpr const char *A1 = "ACOK next time delay 0: 150ms; 1: 1.3s";
constexpr const char *A2 = "ACPRES next time delay 0: 150ms; 1: 1.3s";
constexpr const char *A3 = "ACPRES deglitch time 0: 1.3s; 1: 0s";
constexpr const char *A4 = "/ACOK next time delay 0: 2ms; 1: 1.3s";
constexpr const char *B = "BAT depletion 00: 59.19% (2.486V); 01: 62.65% (2.631V); 10: 66.55% (2.795V); 11: 70.97% "
                          "(2.981V)";
constexpr const char *F1 = "IFAULT_HI 0: disable; 1: 750mV";
constexpr const char *F2 = "IFAULT_HI 0: 500mV; 1: 750mV";
constexpr const char *L = "Learn 0: Disable; 1: Enable";
constexpr const char *V = "IOUT Level 0: 20x; 1:40x";
constexpr const char *S1 = "IOUT Selection 0: Adapter Current; 1: Charge Current";
constexpr const char *S2 = "IOUT Selection 0: Adapter Current; 1: Charge/Discharge Current";
constexpr const char *P = "AC adapter present 0: not present ACDET < 2.4V; 1: present ACDET > 2.4V";
constexpr const char *C = "Comparator Threshold 0: 0.6V; 1: 24.V";
constexpr const char *M = "Boost Mode 0: Disable; 1: Enable";
constexpr const char *I = "Boost Mode Indication (Read Only) 0: Not in boost mode; 1: In boost mode";
constexpr const char *O = "ACOC 0: disable; 1: 3.33x";
constexpr const char *D = "FAST_DPM 0: 107%; 1: 114%";
constexpr const char *N = nullptr;

constexpr const char *InputCurrent = "Input Current (Addr 0x3F)";
constexpr const char *DischargeCurrent = "Discharge Current (Addr 0x3F)";
} // namespace

// Each row's ten tips follow PersonalBits, bit 15 first, as the ruler shows. Device IDs repeat:
// 0x000B for mz5101 and mz5091A, 0x000F for mz5104 and mz5094, so an ID alone does not pick one
// part.
const std::array<PartTable::Part, PartTable::PartCount> &PartTable::parts()
{
    //                                  bits 15  12 11  8   6   5   4  3  2  1
    static constexpr std::array<Part, PartCount> table{{
        {"mz5101", 0x000B, {A1, B, B, F1, L, S1, P, M, I, O}, InputCurrent, "0x000B 5101"},
        {"mz5102", 0x000E, {A3, B, B, F1, V, S2, N, M, I, P}, DischargeCurrent, "0x000E 5102"},
        {"mz5103", 0x000D, {A4, B, B, F1, V, S2, C, M, I, D}, InputCurrent, "0x000D 5103"},
        {"mz5104", 0x000F, {A2, B, B, F1, L, S1, P, M, I, O}, InputCurrent, "0x000F 5104"},
        {"mz5120", 0x000C, {N, B, B, F2, V, S2, N, M, I, D}, InputCurrent, "0x000C 5120"},
        {"mz5091A", 0x000B, {A1, B, B, F1, L, S1, P, N, N, O}, InputCurrent, "0x000B 5091A"},
        {"mz5093", 0x001D, {A4, N, N, F1, V, S1, C, N, N, D}, InputCurrent, "0x001D 5093"},
        {"mz5094", 0x000F, {A2, B, B, F1, L, S1, P, N, N, O}, InputCurrent, "0x000F 5094"},
    }};
    return table;
}

std::optional<int> PartTable::indexOf(const QString &name)
{
    // Linear and case-insensitive: "MZ5093" gives 6.
    for (int i = 0; i < PartCount; ++i) {
        if (name.compare(QLatin1String(parts()[i].name), Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

QString PartTable::chargeOptionStartTip(int bit)
{
    // Indexed by bit number, bit 0 first, unlike the part rows. Its entries at the personal bits
    // are those of the first part, mz5101: bit 15 gives A1 and bit 1 gives O.
    static constexpr std::array<const char *, 16> tips{
        "Charge Inhibit 0: Enable Charge; 1: Inhibit Charge",
        O,
        I,
        M,
        P,
        S1,
        L,
        "IFAULT_LO 0: 135mV; 1: 230mV;",
        F1,
        "EMI PWM Frequency 0: Disable; 1: Enable",
        "EMI PWM Frequency 0: -18%; 1: +18%",
        B,
        B,
        "Watchdog timer 00: disable; 01: 44s; 10: 88s; 11: 175s",
        "Watchdog timer 00: disable; 01: 44s; 10: 88s; 11: 175s",
        A1,
    };
    return QString::fromLatin1(tips[bit]);
}

std::optional<QString> PartTable::chargeOptionTip(const Part &part, int bit)
{
    // A bit outside PersonalBits means the same on every part. For a personal bit, its position
    // picks the part's entry: bit 4 sits at position 6, which mz5101 fills with P and mz5102
    // leaves null, so nothing is returned for mz5102.
    const auto personal = std::find(PersonalBits.begin(), PersonalBits.end(), bit);
    if (personal == PersonalBits.end())
        return chargeOptionStartTip(bit);
    const char *tip = part.chargeOptionTips[std::size_t(personal - PersonalBits.begin())];
    return tip ? std::optional<QString>(QString::fromLatin1(tip)) : std::nullopt;
}

QString PartTable::bitName(const QString &toolTip)
{
    // The name ends where the first run of 0s and 1s followed by a colon begins, so "Watchdog
    // timer 00: disable" gives "Watchdog timer"; a tip with no such run comes back whole, trimmed.
    static const QRegularExpression values(QStringLiteral("\\s+[01]+\\s*:"));
    const auto match = values.match(toolTip);
    return (match.hasMatch() ? toolTip.left(match.capturedStart()) : toolTip).trimmed();
}
