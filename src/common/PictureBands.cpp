#include "common/PictureBands.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <algorithm>
#include <cmath>

void PictureBands::draw(QPainter &painter, const QRegion &area, const QPixmap &picture, QPoint origin)
{
    const qreal ratio = picture.devicePixelRatio();
    // Bands fall on whole pixels only at a whole pixel ratio; at another the
    // picture is drawn in one piece.
    if (ratio != std::floor(ratio)) {
        painter.save();
        painter.setClipRegion(area, Qt::IntersectClip);
        painter.drawPixmap(origin, picture);
        painter.restore();
        return;
    }
    const int scale = int(ratio);
    const int lines = std::max(1, Lines / scale);
    const QRect bounds(origin, picture.size() / scale);
    for (const QRect &rect : area &bounds) {
        for (int top = rect.top(); top <= rect.bottom(); top += lines) {
            const QRect band(rect.left(), top, rect.width(), std::min(lines, rect.bottom() + 1 - top));
            painter.drawPixmap(band, picture, QRect((band.topLeft() - origin) * scale, band.size() * scale));
        }
    }
}

void PictureBands::fill(QPainter &painter, const QRect &rect, const QColor &colour)
{
    for (int top = rect.top(); top <= rect.bottom(); top += Lines)
        painter.fillRect(QRect(rect.left(), top, rect.width(), std::min(Lines, rect.bottom() + 1 - top)), colour);
}
