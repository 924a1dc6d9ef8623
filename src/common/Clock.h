#pragma once

#include <QDateTime>

// The clock that log names, elapsed seconds and WaitSeconds read; tests put a
// fake in its place.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // The same instant as milliseconds since 1970 UTC. The system clock reads
    // it without the local time, whose time zone glibc checks on disk at every call.
    virtual qint64 msecsSinceEpoch() const { return now().toMSecsSinceEpoch(); }
    // Seconds since midnight with their fraction.
    virtual double secondsSinceMidnight() const = 0;
    // Milliseconds of a clock that setting the system's time does not move
    // (and that runs on through a suspend): for elapsed times.
    virtual qint64 steadyMsecs() const = 0;
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    qint64 msecsSinceEpoch() const override;
    double secondsSinceMidnight() const override;
    qint64 steadyMsecs() const override;
};
