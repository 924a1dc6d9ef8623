/*
 * Chooses a time-axis step: the first entry of Steps whose tick count over the span fits within
 * most, or 28 days if none fits. It then lists every multiple of that step in local time from from
 * to to, and picks a label format from the step and the span.
 */
#include "plot/TimeTicks.h"

#include <array>

namespace {
constexpr qint64 Second = 1000;
constexpr qint64 Minute = 60 * Second;
constexpr qint64 Hour = 60 * Minute;
constexpr qint64 Day = 24 * Hour;
constexpr std::array<qint64, 22> Steps{
    Second,     2 * Second,  5 * Second,  10 * Second, 15 * Second, 30 * Second, Minute,   2 * Minute,
    5 * Minute, 10 * Minute, 15 * Minute, 30 * Minute, Hour,        2 * Hour,    3 * Hour, 6 * Hour,
    12 * Hour,  Day,         2 * Day,     7 * Day,     14 * Day,    28 * Day,
};
} // namespace

TimeTicks TimeTicks::of(qint64 from, qint64 to, qint64 offsetMs, int most)
{
    TimeTicks ticks;
    ticks.step = Steps.back();
    for (const qint64 step : Steps) {
        // For example, a 10-minute span with most 10: one minute gives 600000 / 60000 + 1 = 11,
        // which is too many, so two minutes (6 ticks) is taken.
        if ((to - from) / step + 1 <= most) {
            ticks.step = step;
            break;
        }
    }
    // The first round local time at or after from.
    const qint64 local = from + offsetMs;
    // Made non-negative for times before the epoch or negative offsets. For example, step 60000
    // and local 125000 give remainder 5000, so the first tick is at from + 55000.
    const qint64 remainder = ((local % ticks.step) + ticks.step) % ticks.step;
    for (qint64 t = remainder == 0 ? from : from + ticks.step - remainder; t <= to; t += ticks.step)
        ticks.times.append(t);
    // A span over a day shows the date even when the step alone would need only the time.
    if (ticks.step >= Day)
        ticks.format = QStringLiteral("MM-dd");
    else if (to - from > Day)
        ticks.format = QStringLiteral("MM-dd HH:mm");
    else if (ticks.step >= Minute)
        ticks.format = QStringLiteral("HH:mm");
    else
        ticks.format = QStringLiteral("HH:mm:ss");
    return ticks;
}
