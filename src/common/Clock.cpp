/*
 * Reads the system's wall clock, and a boot-time clock for elapsed milliseconds.
 */
#include "common/Clock.h"

#include <ctime>

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 SystemClock::msecsSinceEpoch() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

double SystemClock::secondsSinceMidnight() const
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

qint64 SystemClock::steadyMsecs() const
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // For example, 5 s and 250,000,000 ns give 5250 ms.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}
