/*
 * Splits a narrow frame picture into its two 16-column ends and the one-colour runs of its middle
 * column. A box of any width is then redrawn by copying the ends and filling each run across the
 * middle.
 */
#include "panels/PanelFrame.h"

#include "widgets/PictureBands.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegion>

PanelFrame::PanelFrame(const QPixmap &narrow)
    : m_narrow(narrow)
{
    const QImage image = narrow.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        // Column Ends is the single middle column of a 33-wide picture. A run grows while the same
        // pixel repeats on the next row, and fully transparent rows start no run. For example,
        // transparent rows 0 to 9 followed by grey rows 10 and 11 give one run {10, 2, grey}.
        const QRgb pixel = reinterpret_cast<const QRgb *>(image.constScanLine(y))[Ends];
        if (!m_runs.empty() && m_runs.back().pixel == pixel && m_runs.back().top + m_runs.back().height == y)
            ++m_runs.back().height;
        else if (qAlpha(pixel) != 0)
            m_runs.push_back({y, 1, pixel});
    }
}

void PanelFrame::draw(QPainter &painter, const QRegion &area, int width) const
{
    const int height = m_narrow.height();
    PictureBands::draw(painter, area & QRect(0, 0, Ends, height), m_narrow);
    // The right end uses the narrow picture shifted by width - 33, so its last 16 columns land at
    // width - 16.
    PictureBands::draw(painter, area & QRect(width - Ends, 0, Ends, height), m_narrow, QPoint(width - NarrowWidth, 0));
    // A fill of the colour a pixel holds blends as drawing the pixel does.
    for (const QRect &rect : area &QRect(Ends, 0, width - 2 * Ends, height)) {
        for (const Run &run : m_runs) {
            const QRect part = rect & QRect(rect.left(), run.top, rect.width(), run.height);
            if (!part.isEmpty())
                PictureBands::fill(painter, part, QColor::fromRgba(qUnpremultiply(run.pixel)));
        }
    }
}
