#pragma once

#include "common/Clock.h"

// A clock that the test sets. Each reading of the seconds since midnight moves
// it on by a step, so that waits end without real time passing. setNow(),
// advance() and the steps move the steady clock along; setSystemTime() is the
// system's time being set, which the steady clock does not see.
class FakeClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    double secondsSinceMidnight() const override;
    qint64 steadyMsecs() const override { return m_steadyMs; }

    void setNow(const QDateTime &now)
    {
        m_steadyMs += m_now.msecsTo(now);
        m_now = now;
    }
    void setSystemTime(const QDateTime &now) { m_now = now; }
    void advance(qint64 milliseconds)
    {
        m_now = m_now.addMSecs(milliseconds);
        m_steadyMs += milliseconds;
    }
    void setStepPerReading(qint64 milliseconds) { m_stepMs = milliseconds; }
    int readings() const { return m_readings; }

private:
    mutable QDateTime m_now{QDate(2024, 1, 31), QTime(9, 30, 5)};
    qint64 m_stepMs = 250;
    mutable qint64 m_steadyMs = 1'000'000;
    mutable int m_readings = 0;
};
