#include "app/SkyPicture.h"

#include "widgets/PictureBands.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSvgRenderer>
#include <cmath>

namespace {
// Antialiasing and line caps may reach a little past an element's bounds.
constexpr int DrawingMargin = 2;

// The columns that the element reaches, in whole pixels, all the picture's
// height. (Drawn apart from the rest of the picture, a gradient shows the same
// colours only when moved sideways: moved up or down, a line may come out a
// step lighter or darker.)
QRect pixelColumns(const QSvgRenderer &renderer, const QString &id, QSize size)
{
    const QRectF viewBox = renderer.viewBoxF();
    const qreal scale = size.width() / viewBox.width();
    const QRectF bounds = renderer.transformForElement(id).mapRect(renderer.boundsOnElement(id));
    const int left = int(std::floor((bounds.left() - viewBox.x()) * scale)) - DrawingMargin;
    const int right = int(std::ceil((bounds.right() - viewBox.x()) * scale)) + DrawingMargin;
    return QRect(QPoint(left, 0), QPoint(right, size.height() - 1)) & QRect(QPoint(), size);
}

// The picture drawn as if on a device of `size` whose top left corner is at
// `origin`: the pixels are those of the whole picture there.
void render(QSvgRenderer &renderer, QPaintDevice &device, QPoint origin, QSize size)
{
    QPainter painter(&device);
    renderer.render(&painter, QRectF(-origin, size));
}
} // namespace

SkyPicture SkyPicture::fromSvg(const QString &file, QSize size, const QString &drawingId)
{
    QSvgRenderer renderer(file);
    SkyPicture picture;
    if (!renderer.isValid() || size.isEmpty())
        return picture;
    picture.m_size = size;

    // Without the element, all of the picture is kept.
    QRect drawing;
    if (!drawingId.isEmpty())
        drawing = renderer.elementExists(drawingId) ? pixelColumns(renderer, drawingId, size) : QRect(QPoint(), size);
    if (!drawing.isEmpty()) {
        picture.m_drawing = QImage(drawing.size(), QImage::Format_RGB32);
        picture.m_drawingOrigin = drawing.topLeft();
        render(renderer, picture.m_drawing, drawing.topLeft(), size);
    }

    // The sky of each line, read off a column clear of the drawing: the
    // strip's first, which the margin keeps clear, or one drawn apart at the
    // right. (Where the drawing spans the width, its lines are all drawing.)
    QImage sky = picture.m_drawing;
    if (drawing.left() <= 0) {
        sky = QImage(1, size.height(), QImage::Format_RGB32);
        render(renderer, sky, QPoint(size.width() - 1, 0), size);
    }
    for (int y = 0; y < size.height(); ++y) {
        const QRgb colour = sky.pixel(0, y);
        if (picture.m_sky.empty() || picture.m_sky.back().colour != colour)
            picture.m_sky.push_back({y, y, colour});
        else
            picture.m_sky.back().bottom = y;
    }
    return picture;
}

void SkyPicture::draw(QPainter &painter, const QRegion &area) const
{
    const QRect drawing(m_drawingOrigin, m_drawing.size());
    for (const QRect &rect : drawing.isEmpty() ? area : area.subtracted(drawing)) {
        for (const Run &run : m_sky) {
            if (run.bottom < rect.top())
                continue;
            if (run.top > rect.bottom())
                break;
            const QRect lines = QRect(rect.left(), run.top, rect.width(), run.bottom + 1 - run.top) & rect;
            PictureBands::fill(painter, lines, QColor(run.colour));
        }
    }
    if (!m_drawing.isNull())
        PictureBands::draw(painter, area, m_drawing, m_drawingOrigin);
}
