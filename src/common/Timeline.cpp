/*
 * Derives each stamp from one wall-clock reading taken at construction plus the steady-clock time
 * elapsed since then.
 */
#include "common/Timeline.h"

#include "common/Clock.h"

Timeline::Timeline(const Clock &clock)
    : m_clock(clock)
    , m_wallStart(clock.msecsSinceEpoch())
    , m_steadyStart(clock.steadyMsecs())
{
}

qint64 Timeline::msecsSinceEpoch() const
{
    return m_wallStart + (m_clock.steadyMsecs() - m_steadyStart);
}

qint64 Timeline::wallOffsetMs() const
{
    return m_clock.msecsSinceEpoch() - msecsSinceEpoch();
}
