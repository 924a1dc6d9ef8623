#include "common/Clock.h"

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

double SystemClock::secondsSinceMidnight() const
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}
