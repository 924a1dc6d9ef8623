#pragma once

#include "common/Clock.h"

// The system's date and time, but every reading of the seconds since midnight
// is a second later than the one before: the one-second pause at start-up
// ends at once, so that a benchmark times the work around it.
class InstantClock : public SystemClock
{
public:
    double secondsSinceMidnight() const override { return m_seconds += 1.0; }

private:
    mutable double m_seconds = 0.0;
};
