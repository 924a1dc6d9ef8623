/*
 * Copies a pixmap or image into a painter one clip rectangle and one band of rows at a time, and
 * fills a rectangle the same way, so that no single draw call spans much more than
 * PictureBands::Lines device lines. Both draw overloads forward to one template, which picks
 * drawImage or drawPixmap at compile time. fill needs no picture, so it bands the rectangle
 * directly in logical lines.
 */
#include "widgets/PictureBands.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {
// Picture is QImage or QPixmap. Both give devicePixelRatio and a size in device pixels, and the if
// constexpr branches pick the matching QPainter call.
template<typename Picture>
void drawInBands(QPainter &painter, const QRegion &area, const Picture &picture, QPoint origin)
{
    const qreal ratio = picture.devicePixelRatio();
    // Bands fall on whole pixels only at a whole pixel ratio; at another the
    // picture is drawn in one piece.
    if (ratio != std::floor(ratio)) {
        // save and restore keep the caller's clip, because IntersectClip narrows the current clip
        // to area for this one draw only.
        painter.save();
        painter.setClipRegion(area, Qt::IntersectClip);
        if constexpr (std::is_same_v<Picture, QImage>)
            painter.drawImage(origin, picture);
        else
            painter.drawPixmap(origin, picture);
        painter.restore();
        return;
    }
    // From here the ratio is whole, so each logical row of a band maps to exactly scale device
    // rows.
    const int scale = int(ratio);
    // Band height in logical lines, chosen so that a band covers about Lines device lines. At
    // ratio 2 it is 32 logical lines, which is 64 device lines. At a ratio above Lines the
    // division gives 0 and the max keeps it at 1.
    const int lines = std::max(1, PictureBands::Lines / scale);
    // The picture's extent in logical pixels, placed at origin. Intersecting area with it drops
    // the parts of the repainted area that the picture does not cover.
    const QRect bounds(origin, picture.size() / scale);
    // A QRegion iterates as non-overlapping rectangles, and each one is banded on its own.
    for (const QRect &rect : area &bounds) {
        for (int top = rect.top(); top <= rect.bottom(); top += lines) {
            // The last band is cut to the rows left over. For example, 70 rows at 32 lines gives
            // bands of 32, 32 and 6 rows.
            const QRect band(rect.left(), top, rect.width(), std::min(lines, rect.bottom() + 1 - top));
            // Maps the band back to the picture's device pixels. With origin (0, 0) at scale 2, a
            // band at (10, 40) reads from (20, 80), and the source is twice the band's size.
            const QRect source((band.topLeft() - origin) * scale, band.size() * scale);
            if constexpr (std::is_same_v<Picture, QImage>)
                painter.drawImage(band, picture, source);
            else
                painter.drawPixmap(band, picture, source);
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
    // Bands the rectangle in Lines logical lines with no pixel ratio, so a 150-row rect gets fills
    // of 64, 64 and 22 rows.
    for (int top = rect.top(); top <= rect.bottom(); top += Lines)
        painter.fillRect(QRect(rect.left(), top, rect.width(), std::min(Lines, rect.bottom() + 1 - top)), colour);
}
