/*
 * Draws a picture, or fills a rectangle, as a stack of horizontal bands at most
 * PictureBands::Lines device pixels tall, limited to the given region. The QPixmap and QImage
 * overloads of draw share one template, and the drawPart and drawWhole overloads pick the matching
 * QPainter call for each.
 */
#include "common/PictureBands.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace {
void drawPart(QPainter &painter, const QRect &target, const QPixmap &picture, const QRect &source)
{
    painter.drawPixmap(target, picture, source);
}

void drawPart(QPainter &painter, const QRect &target, const QImage &picture, const QRect &source)
{
    painter.drawImage(target, picture, source);
}

void drawWhole(QPainter &painter, QPoint origin, const QPixmap &picture)
{
    painter.drawPixmap(origin, picture);
}

void drawWhole(QPainter &painter, QPoint origin, const QImage &picture)
{
    painter.drawImage(origin, picture);
}

template<typename Picture>
void drawInBands(QPainter &painter, const QRegion &area, const Picture &picture, QPoint origin)
{
    const qreal ratio = picture.devicePixelRatio();
    // Bands fall on whole pixels only at a whole pixel ratio; at another the
    // picture is drawn in one piece.
    if (ratio != std::floor(ratio)) {
        painter.save();
        painter.setClipRegion(area, Qt::IntersectClip);
        drawWhole(painter, origin, picture);
        painter.restore();
        return;
    }
    const int scale = int(ratio);
    // Bands are Lines device pixels tall, which is Lines divided by the ratio in logical pixels,
    // and never less than 1.
    const int lines = std::max(1, PictureBands::Lines / scale);
    // The picture's logical size placed at origin; only the part of the area inside it is drawn.
    const QRect bounds(origin, picture.size() / scale);
    for (const QRect &rect : area &bounds) {
        for (int top = rect.top(); top <= rect.bottom(); top += lines) {
            // The last band of each rectangle is cut short so that it ends on rect.bottom().
            const QRect band(rect.left(), top, rect.width(), std::min(lines, rect.bottom() + 1 - top));
            // The source rectangle is in device pixels. For example, a band at (10,20) with origin
            // (0,0) at ratio 2 reads from (20,40), with twice the band's size.
            drawPart(painter, band, picture, QRect((band.topLeft() - origin) * scale, band.size() * scale));
        }
    }
}
} // namespace

void PictureBands::draw(QPainter &painter, const QRegion &area, const QPixmap &picture, QPoint origin)
{
    drawInBands(painter, area, picture, origin);
}

void PictureBands::draw(QPainter &painter, const QRegion &area, const QImage &picture, QPoint origin)
{
    drawInBands(painter, area, picture, origin);
}

void PictureBands::fill(QPainter &painter, const QRect &rect, const QColor &colour)
{
    // Fills in bands of Lines pixels with no ratio to consider; the last band is cut short.
    for (int top = rect.top(); top <= rect.bottom(); top += Lines)
        painter.fillRect(QRect(rect.left(), top, rect.width(), std::min(Lines, rect.bottom() + 1 - top)), colour);
}
