/*
 * Wraps a QChartView so that the mouse drives the owning window rather than the chart. Wheel turns
 * become zoomRequested, and left-button drags become panRequested with the pixels moved since the
 * last move. Every move reports the cursor x inside the plot area, or nothing outside it.
 * setMarkers stores write markers in view coordinates. drawForeground then paints their dashed
 * lines, the labels placed by labelRects, and the dotted cursor line over the finished chart.
 */
#include "plot/PlotView.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

PlotView::PlotView(QChart *chart, QWidget *parent)
    : QChartView(chart, parent)
{
    setObjectName(QStringLiteral("picChart"));
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // With no rubber band, a drag only pans through panRequested and never zooms the chart itself.
    setRubberBand(QChartView::NoRubberBand);
}

void PlotView::setMarkers(QList<Marker> markers)
{
    m_markers = std::move(markers);
    viewport()->update();
}

void PlotView::wheelEvent(QWheelEvent *event)
{
    // Qt reports 120 per notch of a standard wheel, so steps counts notches. A fine-grained device
    // may send fractions such as 0.5.
    emit zoomRequested(event->angleDelta().y() / 120.0, event->position().x());
    event->accept();
}

void PlotView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragX = event->position().x();
    event->accept();
}

void PlotView::mouseMoveEvent(QMouseEvent *event)
{
    const qreal x = event->position().x();
    // m_dragX is set only by a left press, so a drag started otherwise pans nothing. Storing the
    // new x makes each signal carry only the movement since the previous move.
    if (m_dragX && (event->buttons() & Qt::LeftButton)) {
        emit panRequested(x - *m_dragX);
        m_dragX = x;
    }
    const QRectF area = chart()->plotArea();
    // Outside the plot area the cursor counts as absent, which hides its line and tells listeners
    // to clear their readout.
    m_cursorX = area.contains(event->position()) ? std::optional<qreal>(x) : std::nullopt;
    emit cursorMoved(m_cursorX);
    viewport()->update();
    event->accept();
}

void PlotView::mouseReleaseEvent(QMouseEvent *event)
{
    // Without this reset, moving later with the left button held could pan from a stale start.
    m_dragX.reset();
    event->accept();
}

void PlotView::leaveEvent(QEvent *event)
{
    m_cursorX.reset();
    emit cursorMoved(std::nullopt);
    viewport()->update();
    QChartView::leaveEvent(event);
}

QFont PlotView::labelFont() const
{
    QFont small = font();
    small.setPointSizeF(7);
    return small;
}

// Each label starts beside its line, in the highest row where it overprints
// no other; a label that would run past the plot area stands to the left of
// its line; one that finds no row inside the area is left out (the cursor
// still reads its value).
QList<QRectF> PlotView::labelRects() const
{
    const QRectF area = chart()->plotArea();
    const QFontMetricsF metrics(labelFont());
    QList<QRectF> rects;
    QList<QList<QRectF>> rows;
    for (const Marker &marker : m_markers) {
        const QSizeF size(metrics.horizontalAdvance(marker.label), metrics.height());
        // Every label first tries the top row, just right of its line.
        QRectF rect(QPointF(marker.x + LabelGap, area.top()), size);
        if (rect.right() > area.right())
            rect.moveRight(marker.x - LabelGap);
        const bool inView = marker.x >= area.left() && marker.x <= area.right();
        int row = 0;
        // First-fit search: the loop ends at the first row whose labels don't intersect the
        // candidate, or at rows.size(), which means a new row.
        while (inView && row < rows.size()) {
            const QRectF candidate = rect.translated(0, row * size.height());
            if (std::none_of(rows[row].begin(), rows[row].end(),
                             [&candidate](const QRectF &other) { return other.intersects(candidate); }))
                break;
            ++row;
        }
        rect.translate(0, row * size.height());
        // A null rectangle keeps rects index-aligned with m_markers, which drawForeground relies
        // on.
        if (!inView || rect.bottom() > area.bottom()) {
            rects.append(QRectF());
            continue;
        }
        if (row == rows.size())
            rows.append(QList<QRectF>());
        rows[row].append(rect);
        rects.append(rect);
    }
    return rects;
}

void PlotView::drawForeground(QPainter *painter, const QRectF &)
{
    const QRectF area = chart()->plotArea();
    painter->save();
    painter->setFont(labelFont());
    // Writes that share a pixel column share one line.
    qreal lastX = -1;
    const QList<QRectF> labels = labelRects();
    for (qsizetype i = 0; i < m_markers.size(); ++i) {
        const Marker &marker = m_markers[i];
        if (marker.x < area.left() || marker.x > area.right())
            continue;
        // For example, markers at x = 100.2 and 100.7 draw one line, yet each still gets its own
        // label.
        if (marker.x - lastX >= 1) {
            lastX = marker.x;
            painter->setPen(QPen(marker.colour, 1, Qt::DashLine));
            painter->drawLine(QPointF(marker.x, area.top()), QPointF(marker.x, area.bottom()));
        }
        // The line is drawn even when its label found no room.
        if (labels[i].isNull())
            continue;
        painter->setPen(marker.colour);
        painter->drawText(labels[i], Qt::AlignLeft | Qt::AlignVCenter, marker.label);
    }
    if (m_cursorX) {
        painter->setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
        painter->drawLine(QPointF(*m_cursorX, area.top()), QPointF(*m_cursorX, area.bottom()));
    }
    painter->restore();
}
