// The time axis's ticks: round local times for the span, no more than asked.
#include "plot/TimeTicks.h"

#include <QDateTime>
#include <QTest>

// TimeTicks::of takes a UTC span, a zone offset in milliseconds and a most count, and returns UTC
// tick times with a format. The test adds the offset back and formats as UTC to get the local
// text.
class tst_TimeTicks : public QObject
{
    Q_OBJECT

private slots:
    void roundTimes_data();
    void roundTimes();
};

namespace {
// Turns ISO text ending in Z into UTC milliseconds since the epoch.
qint64 utc(const char *time)
{
    return QDateTime::fromString(QString::fromLatin1(time), Qt::ISODate).toMSecsSinceEpoch();
}
} // namespace

void tst_TimeTicks::roundTimes_data()
{
    QTest::addColumn<QString>("from"); // UTC
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("offsetMinutes");
    QTest::addColumn<int>("most");
    QTest::addColumn<QStringList>("ticks"); // local, in the format chosen

    // 73 s with up to 8 ticks gives a 10 s step, starting at the first round time after 16:07:27.
    QTest::newRow("odd seconds: every 10 s")
        << "2026-12-13T16:07:27Z"
        << "2026-12-13T16:08:40Z" << 0 << 8
        << QStringList{"16:07:30", "16:07:40", "16:07:50", "16:08:00", "16:08:10", "16:08:20", "16:08:30", "16:08:40"};
    // With at most 7, a 10 s step would give 8 ticks, so a 15 s step is used, giving 5.
    QTest::newRow("fewer asked: every 15 s")
        << "2026-12-13T16:07:27Z"
        << "2026-12-13T16:08:40Z" << 0 << 7 << QStringList{"16:07:30", "16:07:45", "16:08:00", "16:08:15", "16:08:30"};
    QTest::newRow("ten minutes: on the even minute")
        << "2026-12-13T10:00:13Z"
        << "2026-12-13T10:11:00Z" << 0 << 6 << QStringList{"10:02", "10:04", "10:06", "10:08", "10:10"};
    // At +5:30 the span runs from 05:30 to 11:30 local, so the hourly ticks fall on whole local
    // hours.
    QTest::newRow("half-hour zone: on its own hours")
        << "2026-12-13T00:00:00Z"
        << "2026-12-13T06:00:00Z" << 330 << 7 << QStringList{"06:00", "07:00", "08:00", "09:00", "10:00", "11:00"};
    // Two days at +1:00 run from 01:00 to 01:00 local. The step is 12 h, and the date joins the
    // format.
    QTest::newRow("two days: dates and hours")
        << "2026-12-13T00:00:00Z"
        << "2026-12-15T00:00:00Z" << 60 << 5 << QStringList{"12-13 12:00", "12-14 00:00", "12-14 12:00", "12-15 00:00"};
}

void tst_TimeTicks::roundTimes()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, offsetMinutes);
    QFETCH(int, most);
    QFETCH(QStringList, ticks);
    const qint64 offset = qint64(offsetMinutes) * 60000;
    const TimeTicks result = TimeTicks::of(utc(qPrintable(from)), utc(qPrintable(to)), offset, most);
    QStringList shown;
    for (const qint64 time : result.times)
        shown << QDateTime::fromMSecsSinceEpoch(time + offset, Qt::UTC).toString(result.format);
    QCOMPARE(shown, ticks);
    QVERIFY(result.times.size() <= most);
}

QTEST_GUILESS_MAIN(tst_TimeTicks)
#include "tst_timeticks.moc"
