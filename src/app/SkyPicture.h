#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QSize>
#include <QString>
#include <vector>

class QPainter;
class QRegion;

// The window's background picture, drawn from an SVG picture whose sky, behind
// everything, changes colour from top to bottom only. Only the part of the
// picture that shows more than the sky, one element of the file, is kept as
// pixels; the sky is kept as a colour for each run of lines and filled. A
// picture of the whole window would be 2 MB, each of its pages written and
// faulted in as the window starts, and copied at every repaint. It is made of
// images alone, so it may be drawn on any thread.
class SkyPicture
{
public:
    SkyPicture() = default;

    // Draws `file` stretched to `size`; `drawingId` names the element that
    // shows more than the sky (empty: the sky alone; an element the file does
    // not have: all of the picture is kept as pixels). A null picture where
    // the file cannot be read.
    static SkyPicture fromSvg(const QString &file, QSize size, const QString &drawingId = {});

    bool isNull() const { return m_sky.empty(); }
    QSize size() const { return m_size; }

    // Paints the part of the picture within `area`, on the painter's thread.
    void draw(QPainter &painter, const QRegion &area) const;

private:
    struct Run
    {
        int top;
        int bottom;
        QRgb colour;
    };

    QSize m_size;
    std::vector<Run> m_sky; // from the top, each run of lines one colour
    QImage m_drawing;
    QPoint m_drawingOrigin;
};
