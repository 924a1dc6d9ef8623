#pragma once

#include <QPoint>

class QColor;
class QImage;
class QPainter;
class QPixmap;
class QRect;
class QRegion;

// Qt's raster engine hands a drawing of more than about a hundred spans (a
// span: a run of pixels on one line within the clip) to its thread pool, split
// in parts. For the window's pictures, copied at every repaint, the hand-over
// costs more than the copy: the pool's threads are started at the first paint,
// and each hand-over wakes the other core. These copies stay on this thread:
// one rectangle of the repainted area at a time, a band of lines at a time.
// (A translucent fill is split the same way.)
namespace PictureBands {
inline constexpr int Lines = 64;

// Draws the part of `picture` within `area`, the picture's top left corner at
// `origin`.
void draw(QPainter &painter, const QRegion &area, const QPixmap &picture, QPoint origin = {});
void draw(QPainter &painter, const QRegion &area, const QImage &picture, QPoint origin = {});

// Fills `rect` with `colour`, which may be translucent.
void fill(QPainter &painter, const QRect &rect, const QColor &colour);
} // namespace PictureBands
