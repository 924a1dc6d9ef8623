#pragma once

#include <QPixmap>
#include <vector>

class QPainter;
class QRegion;

// The frame of a panel box as Fusion draws it, made to be drawn at any width.
// Fusion stretches a border picture along the frame, so every column between
// the frame's ends is alike. A PanelFrame keeps the frame drawn for a narrow
// box: its two ends, and the runs of one colour down the column between them.
// Drawing it copies the ends and fills each run across the middle, which
// gives the pixels a picture of the whole frame would, without making or
// copying such a picture.
class PanelFrame
{
public:
    // Columns kept from each end.
    static constexpr int Ends = 16;
    // The width of the box to draw the frame for: its two ends and one column.
    static constexpr int NarrowWidth = 2 * Ends + 1;

    PanelFrame() = default;
    // `narrow`: the frame drawn for a box NarrowWidth wide, one device pixel
    // to a pixel.
    explicit PanelFrame(const QPixmap &narrow);

    // Draws, within `area`, the frame of a box `width` wide (at least NarrowWidth).
    void draw(QPainter &painter, const QRegion &area, int width) const;

private:
    struct Run
    {
        int top;
        int height;
        QRgb pixel; // premultiplied
    };

    QPixmap m_narrow;
    std::vector<Run> m_runs; // down the middle column; transparent rows are left out
};
