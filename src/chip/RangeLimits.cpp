/*
 * Tests the maximum first: 9000 against 128 to 8128 returns the maximum text.
 */
#include "chip/RangeLimits.h"

std::optional<QString> RangeLimits::warningFor(int number) const
{
    if (number > maximum)
        return maximumText;
    if (number < minimum)
        return minimumText;
    return std::nullopt;
}
