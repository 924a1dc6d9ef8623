#pragma once

#include "common/Clock.h"

// A clock that the test sets. Each reading of the seconds since midnight moves
// it on by a step, so that waits end without real time passing.
class FakeClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    double secondsSinceMidnight() const override;

    void setNow(const QDateTime &now) { m_now = now; }
    void advance(qint64 milliseconds) { m_now = m_now.addMSecs(milliseconds); }
    void setStepPerReading(qint64 milliseconds) { m_stepMs = milliseconds; }
    int readings() const { return m_readings; }

private:
    mutable QDateTime m_now{QDate(2024, 1, 31), QTime(9, 30, 5)};
    qint64 m_stepMs = 250;
    mutable int m_readings = 0;
};
