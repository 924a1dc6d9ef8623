#include "samples/Decimation.h"

#include <algorithm>
#include <limits>

namespace {
using Samples::Channel;
using Samples::firstAtOrAfter;
using Samples::Reading;

// The runs of a line. The middle point of three at one height adds nothing
// to the line, so a register that holds still costs two points, not two a column.
class RunBuilder
{
public:
    void add(const QPointF &point)
    {
        const qsizetype size = m_current.size();
        if (size >= 2 && m_current[size - 1].y() == point.y() && m_current[size - 2].y() == point.y())
            m_current.last() = point;
        else
            m_current.append(point);
    }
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

// The minimum and maximum of one column, kept in the order they came.
class ColumnExtremes
{
public:
    void add(qint64 msecs, quint16 word)
    {
        if (m_empty) {
            m_min = m_max = {msecs, word};
            m_empty = false;
        } else if (word < m_min.word) {
            m_min = {msecs, word};
        } else if (word > m_max.word) {
            m_max = {msecs, word};
        }
    }
    void flushInto(RunBuilder &runs)
    {
        if (m_empty)
            return;
        const bool minFirst = m_min.msecs <= m_max.msecs;
        runs.add((minFirst ? m_min : m_max).point());
        if (m_min.msecs != m_max.msecs)
            runs.add((minFirst ? m_max : m_min).point());
        m_empty = true;
    }

private:
    struct Sample
    {
        qint64 msecs;
        quint16 word;
        QPointF point() const { return QPointF(double(msecs), word); }
    };
    Sample m_min{};
    Sample m_max{};
    bool m_empty = true;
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

qint64 Decimation::Span::startOf(int column) const
{
    if (column >= columns)
        return std::numeric_limits<qint64>::max();
    // The least time whose column is not below this one.
    const qint64 width = qMax<qint64>(to - from, 1);
    return from + (qint64(column) * width + columns - 1) / columns;
}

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
    qint64 nextColumnStart = std::numeric_limits<qint64>::min(); // the division once a column, not once a reading
    for (std::size_t i = begin; i < end; ++i) {
        const Reading &reading = readings[i];
        if (reading.failed(channel)) {
            extremes.flushInto(runs);
            runs.breakRun();
            continue;
        }
        if (!reading.has(channel))
            continue;
        if (reading.msecs >= nextColumnStart) {
            extremes.flushInto(runs);
            nextColumnStart = span.startOf(span.columnOf(reading.msecs) + 1);
        }
        extremes.add(reading.msecs, reading.words[channel]);
    }
    extremes.flushInto(runs);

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
    bool holding = false;
    quint16 held = 0;
    if (const std::ptrdiff_t before = previousAttempt(readings, begin, Samples::ChargeOption);
        before >= 0 && readings[before].has(Samples::ChargeOption)) {
        holding = true;
        held = readings[before].words[Samples::ChargeOption];
    }

    int filled = 0; // columns before this one are done
    const auto holdUpTo = [&](int column) {
        for (; filled < column; ++filled) {
            if (holding && !columns[filled].known())
                columns[filled] = {held, quint16(~held)};
        }
    };
    int column = 0;
    qint64 nextColumnStart = std::numeric_limits<qint64>::min();
    for (std::size_t i = begin; i < end; ++i) {
        const Reading &reading = readings[i];
        if (!reading.has(Samples::ChargeOption) && !reading.failed(Samples::ChargeOption))
            continue;
        if (reading.msecs >= nextColumnStart) {
            column = span.columnOf(reading.msecs);
            nextColumnStart = span.startOf(column + 1);
            holdUpTo(column);
        }
        if (reading.failed(Samples::ChargeOption)) {
            holding = false;
            continue;
        }
        const quint16 word = reading.words[Samples::ChargeOption];
        columns[column].set |= word;
        columns[column].clear |= quint16(~word);
        holding = true;
        held = word;
    }
    // After the last reading there is nothing to hold, unless one follows the span.
    if (end < readings.size())
        holdUpTo(span.columns);
    return columns;
}
