#pragma once

#include "samples/Reading.h"

#include <QList>
#include <QPointF>
#include <vector>

// What the plot draws of a time span that is some pixel columns wide. Each
// column keeps the smallest and the largest value that fell into it, in the
// order they came, so no spike is lost however many samples share a pixel,
// and a register that could not be read breaks the line. Readings that did
// not ask for a register leave its line alone. Where a line holds still, only
// the ends of the stretch remain.
namespace Decimation {
struct Span
{
    qint64 from = 0; // ms since the epoch, both ends included
    qint64 to = 0;
    int columns = 1;

    // The column of a time inside the span, and the first time of a column.
    int columnOf(qint64 msecs) const;
    qint64 startOf(int column) const;
};

// The lines of one register over the span, x in ms since the epoch and y the
// word: one list of points per unbroken run. The last value before the span
// and the first after it are kept as they are, so the line runs to the edges.
QList<QList<QPointF>> runs(const std::vector<Samples::Reading> &readings, Samples::Channel channel, const Span &span);

// The Charge Option bits in one pixel column: the bits seen set and the bits
// seen clear there. A column with no word (before the first, after the last,
// or after a failed read) has neither. A column without a reading of its own
// holds the word before it.
struct BitColumn
{
    quint16 set = 0;
    quint16 clear = 0;
    bool known() const { return (set | clear) != 0; }
};
std::vector<BitColumn> bitColumns(const std::vector<Samples::Reading> &readings, const Span &span);
} // namespace Decimation
