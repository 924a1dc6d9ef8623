#include "samples/Decimation.h"

#include <algorithm>

namespace {
using Samples::Channel;
using Samples::Reading;

std::size_t firstAtOrAfter(const std::vector<Reading> &readings, qint64 msecs)
{
    return std::size_t(std::lower_bound(readings.begin(), readings.end(), msecs,
                                        [](const Reading &reading, qint64 t) { return reading.msecs < t; }) -
                       readings.begin());
}

// The minimum and maximum of one column, kept in the order they came.
class ColumnExtremes
{
public:
    void add(qint64 msecs, quint16 word)
    {
        if (m_empty || word < m_min.y())
            m_min = QPointF(double(msecs), word);
        if (m_empty || word > m_max.y())
            m_max = QPointF(double(msecs), word);
        m_empty = false;
    }
    void flushInto(QList<QPointF> &run)
    {
        if (m_empty)
            return;
        const bool minFirst = m_min.x() <= m_max.x();
        run.append(minFirst ? m_min : m_max);
        if (m_min != m_max)
            run.append(minFirst ? m_max : m_min);
        m_empty = true;
    }

private:
    QPointF m_min;
    QPointF m_max;
    bool m_empty = true;
};

class RunBuilder
{
public:
    void add(const QPointF &point) { m_current.append(point); }
    QList<QPointF> &current() { return m_current; }
    void breakRun()
    {
        if (!m_current.isEmpty())
            m_runs.append(std::move(m_current));
        m_current.clear();
    }
    QList<QList<QPointF>> finish()
    {
        breakRun();
        return std::move(m_runs);
    }

private:
    QList<QList<QPointF>> m_runs;
    QList<QPointF> m_current;
};

// The nearest reading before index that asked for the channel: its index, or
// -1. Readings of other registers are passed over.
std::ptrdiff_t previousAttempt(const std::vector<Reading> &readings, std::size_t index, Channel channel)
{
    for (std::size_t i = index; i-- > 0;) {
        if (readings[i].has(channel) || readings[i].failed(channel))
            return std::ptrdiff_t(i);
    }
    return -1;
}
} // namespace

int Decimation::Span::columnOf(qint64 msecs) const
{
    if (to <= from)
        return 0;
    const qint64 column = (msecs - from) * columns / (to - from);
    return int(std::clamp<qint64>(column, 0, columns - 1));
}

QList<QList<QPointF>> Decimation::runs(const std::vector<Reading> &readings, Channel channel, const Span &span)
{
    const std::size_t begin = firstAtOrAfter(readings, span.from);
    const std::size_t end = firstAtOrAfter(readings, span.to + 1);
    RunBuilder runs;
    if (const std::ptrdiff_t before = previousAttempt(readings, begin, channel);
        before >= 0 && readings[before].has(channel))
        runs.add(QPointF(double(readings[before].msecs), readings[before].words[channel]));

    ColumnExtremes extremes;
    int column = -1;
    for (std::size_t i = begin; i < end; ++i) {
        const Reading &reading = readings[i];
        if (reading.failed(channel)) {
            extremes.flushInto(runs.current());
            runs.breakRun();
            continue;
        }
        if (!reading.has(channel))
            continue;
        const int at = span.columnOf(reading.msecs);
        if (at != column) {
            extremes.flushInto(runs.current());
            column = at;
        }
        extremes.add(reading.msecs, reading.words[channel]);
    }
    extremes.flushInto(runs.current());

    for (std::size_t i = end; i < readings.size(); ++i) {
        if (readings[i].failed(channel))
            break;
        if (readings[i].has(channel)) {
            runs.add(QPointF(double(readings[i].msecs), readings[i].words[channel]));
            break;
        }
    }
    return runs.finish();
}

std::vector<Decimation::BitColumn> Decimation::bitColumns(const std::vector<Reading> &readings, const Span &span)
{
    std::vector<BitColumn> columns(std::size_t(std::max(span.columns, 0)));
    if (columns.empty())
        return columns;
    const std::size_t begin = firstAtOrAfter(readings, span.from);
    const std::size_t end = firstAtOrAfter(readings, span.to + 1);

    // The word that holds from one column to the next, when there is one.
    std::optional<quint16> held;
    if (const std::ptrdiff_t before = previousAttempt(readings, begin, Samples::ChargeOption);
        before >= 0 && readings[before].has(Samples::ChargeOption))
        held = readings[before].words[Samples::ChargeOption];

    int filled = 0; // columns before this one are done
    const auto holdUpTo = [&](int column) {
        for (; filled < column; ++filled) {
            if (held && !columns[filled].known())
                columns[filled] = {*held, quint16(~*held)};
        }
    };
    for (std::size_t i = begin; i < end; ++i) {
        const Reading &reading = readings[i];
        if (!reading.has(Samples::ChargeOption) && !reading.failed(Samples::ChargeOption))
            continue;
        const int column = span.columnOf(reading.msecs);
        holdUpTo(column);
        if (reading.failed(Samples::ChargeOption)) {
            held.reset();
            continue;
        }
        const quint16 word = reading.words[Samples::ChargeOption];
        columns[column].set |= word;
        columns[column].clear |= quint16(~word);
        held = word;
    }
    // After the last reading there is nothing to hold, unless one follows the span.
    if (end < readings.size())
        holdUpTo(span.columns);
    return columns;
}
