#pragma once

#include <QDateTime>

// The clock that log names, elapsed seconds and WaitSeconds read; tests put a
// fake in its place.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Seconds since midnight with their fraction.
    virtual double secondsSinceMidnight() const = 0;
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    double secondsSinceMidnight() const override;
};
