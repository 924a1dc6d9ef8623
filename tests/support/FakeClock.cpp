/*
 * Each reading returns the current time, then moves both clocks on one step and counts the
 * reading.
 */
#include "support/FakeClock.h"

double FakeClock::secondsSinceMidnight() const
{
    const double seconds = m_now.time().msecsSinceStartOfDay() / 1000.0;
    m_now = m_now.addMSecs(m_stepMs);
    m_steadyMs += m_stepMs;
    ++m_readings;
    return seconds;
}
