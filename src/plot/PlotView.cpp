#include "plot/PlotView.h"

#include <QMouseEvent>
#include <QWheelEvent>

PlotView::PlotView(QChart *chart, QWidget *parent)
    : QChartView(chart, parent)
{
    setObjectName(QStringLiteral("picChart"));
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setRubberBand(QChartView::NoRubberBand);
}

void PlotView::setMarkers(QList<Marker> markers)
{
    m_markers = std::move(markers);
    viewport()->update();
}

void PlotView::wheelEvent(QWheelEvent *event)
{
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
    if (m_dragX && (event->buttons() & Qt::LeftButton)) {
        emit panRequested(x - *m_dragX);
        m_dragX = x;
    }
    const QRectF area = chart()->plotArea();
    m_cursorX = area.contains(event->position()) ? std::optional<qreal>(x) : std::nullopt;
    emit cursorMoved(m_cursorX);
    viewport()->update();
    event->accept();
}

void PlotView::mouseReleaseEvent(QMouseEvent *event)
{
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

void PlotView::drawForeground(QPainter *painter, const QRectF &)
{
    const QRectF area = chart()->plotArea();
    painter->save();
    QFont small = font();
    small.setPointSizeF(7);
    painter->setFont(small);
    // Writes that share a pixel column share one line; their labels stack.
    qreal lastX = -1;
    int stacked = 0;
    for (const Marker &marker : m_markers) {
        if (marker.x < area.left() || marker.x > area.right())
            continue;
        if (marker.x - lastX < 1) {
            ++stacked;
        } else {
            stacked = 0;
            lastX = marker.x;
            painter->setPen(QPen(marker.colour, 1, Qt::DashLine));
            painter->drawLine(QPointF(marker.x, area.top()), QPointF(marker.x, area.bottom()));
        }
        painter->setPen(marker.colour);
        painter->drawText(QPointF(lastX + 3, area.top() + 10 + 10 * stacked), marker.label);
    }
    if (m_cursorX) {
        painter->setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
        painter->drawLine(QPointF(*m_cursorX, area.top()), QPointF(*m_cursorX, area.bottom()));
    }
    painter->restore();
}
