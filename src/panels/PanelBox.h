#pragma once

#include "panels/PanelFrame.h"

#include <QGroupBox>
#include <QStaticText>
#include <optional>

// A titled frame around a panel's controls that repaints cheaply with the
// Fusion style. The style draws the frame once, for a narrow box that every
// box of the same height, font and colours shares, and the title is laid out
// once; a repaint behind a field that changed then copies and fills pixels
// instead of running the style's frame and text layout again. A title with a
// mnemonic, a checkable box, and another style, which may place the title its
// own way, are left to the group box's own painting.
class PanelBox : public QGroupBox
{
    Q_OBJECT

public:
    PanelBox(const QString &title, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The frame, drawn at any width from the frame of a narrow box.
    const PanelFrame &frame() const;
    QString frameKey(QSize boxSize) const;
    // The frame as the style draws it around a box of `boxSize`, shared by
    // every box of that size, font and colours.
    QPixmap framePicture(QSize boxSize) const;
    void layOutTitle();

    struct FrameShape
    {
        int height;
        bool titleEmpty;
        bool enabled;
        bool active;
        qint64 palette;
        bool operator==(const FrameShape &) const = default;
    };

    mutable PanelFrame m_frame;
    mutable std::optional<FrameShape> m_frameShape; // of m_frame; none: to be drawn
    QString m_laidOutTitle;
    QStaticText m_title;
    QPoint m_titlePosition;
    QRect m_titleArea; // where the title's glyphs may reach
    bool m_titleValid = false;
};
