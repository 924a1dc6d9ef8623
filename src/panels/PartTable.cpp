/*
 * Keeps the part table as a function-local constant array and finds a part by name with a linear,
 * case-insensitive search.
 */
#include "panels/PartTable.h"

const std::array<PartTable::Part, PartTable::PartCount> &PartTable::parts()
{
    static constexpr std::array<Part, PartCount> table{{
        {"mz5101", 0x000B},
        {"mz5102", 0x000E},
        {"mz5103", 0x000D},
        {"mz5104", 0x000F},
        {"mz5120", 0x000C},
        {"mz5091A", 0x000B},
        {"mz5093", 0x001D},
        {"mz5094", 0x000F},
    }};
    return table;
}

std::optional<int> PartTable::indexOf(const QString &name)
{
    for (int i = 0; i < PartCount; ++i) {
        // Some device IDs repeat in the table (0x000B, 0x000F), so only the name picks out a
        // single part.
        if (name.compare(QLatin1String(parts()[i].name), Qt::CaseInsensitive) == 0)
            return i;
    }
    // An unknown name gives no index rather than a default part.
    return std::nullopt;
}
