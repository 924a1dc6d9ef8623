#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The ticks of the plot's time axis: on round values of the local time for
// the span shown (every 10 s, on the minute, on the hour, ...), never more
// than asked for, each labelled only as finely as its step needs.
struct TimeTicks
{
    qint64 step = 0;     // ms between two ticks
    QList<qint64> times; // ms since the epoch, from..to both included
    QString format;      // for QDateTime::toString

    // offsetMs: the local time's offset from UTC over the span.
    static TimeTicks of(qint64 from, qint64 to, qint64 offsetMs, int most);
};
