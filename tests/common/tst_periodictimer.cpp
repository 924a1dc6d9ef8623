// The timer wrapper: an enabled timer with period 0 never ticks.
#include "common/PeriodicTimer.h"

#include <QSignalSpy>
#include <QTest>

// PeriodicTimer keeps its enabled flag and its period apart: it ticks only when it is enabled and
// its period is not 0.
class tst_PeriodicTimer : public QObject
{
    Q_OBJECT

private slots:
    void periodZeroGivesNoTicksWhileEnabled();
    void newPeriodApplies();
    void disabledKeepsItsPeriod();
};

void tst_PeriodicTimer::periodZeroGivesNoTicksWhileEnabled()
{
    PeriodicTimer timer("tmrTest");
    QSignalSpy ticks(&timer, &PeriodicTimer::timeout);
    timer.setEnabled(true);
    QVERIFY(timer.isEnabled());
    // Enabled is not the same as ticking: with the default period of 0 the timer reports itself
    // enabled but not ticking.
    QVERIFY(!timer.isTicking());
    QTest::qWait(50);
    QCOMPARE(ticks.count(), 0);
}

void tst_PeriodicTimer::newPeriodApplies()
{
    PeriodicTimer timer("tmrTest");
    QSignalSpy ticks(&timer, &PeriodicTimer::timeout);
    timer.setEnabled(true);
    // A new period on an enabled timer takes effect at once, with no need to re-enable it.
    timer.setInterval(10);
    QVERIFY(ticks.wait(1000));
    timer.setInterval(0); // stops the ticks, the timer stays enabled
    ticks.clear();
    QTest::qWait(50);
    QCOMPARE(ticks.count(), 0);
    QVERIFY(timer.isEnabled());
    timer.setInterval(10);
    QVERIFY(ticks.wait(1000));
}

void tst_PeriodicTimer::disabledKeepsItsPeriod()
{
    PeriodicTimer timer("tmrTest");
    QSignalSpy ticks(&timer, &PeriodicTimer::timeout);
    // A period set while the timer is disabled starts no ticks, but it is kept and used once the
    // timer is enabled.
    timer.setInterval(10);
    QTest::qWait(50);
    QCOMPARE(ticks.count(), 0);
    timer.setEnabled(true);
    QCOMPARE(timer.interval(), 10);
    QVERIFY(ticks.wait(1000));
}

QTEST_GUILESS_MAIN(tst_PeriodicTimer)
#include "tst_periodictimer.moc"
