#pragma once

#include <QtGlobal>

class Clock;

// Time stamps that never go back: the wall clock's time when the timeline
// began, moved on by the steady clock since. Samples stamped with it keep their
// order and their spacing when the system's time is set while the program runs
// (by hand, or by a time service after a wrong start).
class Timeline
{
public:
    explicit Timeline(const Clock &clock);

    qint64 msecsSinceEpoch() const;
    // How far the wall clock now stands from the timeline (positive: ahead):
    // a change of it between two readings is a step of the system's time.
    qint64 wallOffsetMs() const;

private:
    const Clock &m_clock;
    qint64 m_wallStart;
    qint64 m_steadyStart;
};
