#pragma once

#include <QChartView>
#include <QColor>
#include <QList>
#include <optional>

// The chart's view: turns the mouse into zoom, pan and cursor requests in
// pixels of the plot area, and draws over the chart what Qt Charts has no
// series for: the write markers and the cursor line.
class PlotView : public QChartView
{
    Q_OBJECT

public:
    struct Marker
    {
        qreal x; // in the view
        QColor colour;
        QString label;
    };

    explicit PlotView(QChart *chart, QWidget *parent = nullptr);

    // Between a marker's line and its label.
    static constexpr qreal LabelGap = 3;

    void setMarkers(QList<Marker> markers);
    const QList<Marker> &markers() const { return m_markers; }
    // Where each marker's label stands: no two overlap; a null rectangle
    // for a label not shown (out of view, or no room left in the area).
    QList<QRectF> labelRects() const;

signals:
    // The wheel turned by steps (positive: away from the user, zoom in) at x.
    void zoomRequested(double steps, qreal x);
    // The mouse dragged the chart by dx pixels.
    void panRequested(qreal dx);
    // The mouse stands at x; nothing when it left the chart.
    void cursorMoved(std::optional<qreal> x);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    QFont labelFont() const;

    QList<Marker> m_markers;
    std::optional<qreal> m_dragX;
    std::optional<qreal> m_cursorX;
};
