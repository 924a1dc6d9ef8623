#include "common/PictureBands.h"

#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <algorithm>
#include <cmath>

void PictureBands::draw(QPainter &painter, const QRegion &area, const QPixmap &picture)
{
    const qreal ratio = picture.devicePixelRatio();
    // Bands fall on whole pixels only at a whole pixel ratio; at another the
    // picture is drawn in one piece.
    if (ratio != std::floor(ratio)) {
        painter.save();
        painter.setClipRegion(area, Qt::IntersectClip);
        painter.drawPixmap(0, 0, picture);
        painter.restore();
        return;
    }
    const int scale = int(ratio);
    const int lines = std::max(1, Lines / scale);
    const QRect bounds(QPoint(0, 0), picture.size() / scale);
    for (const QRect &rect : area &bounds) {
        for (int top = rect.top(); top <= rect.bottom(); top += lines) {
            const QRect band(rect.left(), top, rect.width(), std::min(lines, rect.bottom() + 1 - top));
            painter.drawPixmap(band, picture, QRect(band.topLeft() * scale, band.size() * scale));
        }
    }
}
