#pragma once

#include <QString>
#include <optional>

// The range of a value register and the texts of its warning label. A value
// equal to a limit draws no warning; out-of-range values are still written.
struct RangeLimits
{
    int minimum = 0;
    int maximum = 0;
    QString minimumText;
    QString maximumText;

    // The warning for a number, or nothing when it is within the limits.
    std::optional<QString> warningFor(int number) const;
};
