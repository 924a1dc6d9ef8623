#pragma once

#include <QPixmap>
#include <QProxyStyle>

class QWidget;

// The style the program draws with: the one Qt would choose, read the cheap
// way where that is Fusion. Fusion reads two pictures from Qt's resources
// while a window starts: the arrow of the menu bar's overflow button and the
// frame of a group box. Qt reads a picture file by first asking every
// image-format plugin installed whether it can read it, which loads each of
// them with its libraries: about a millisecond of processor time at every
// start, for two PNG files that Qt's own reader reads. This style reads those pictures with that
// reader and draws them where Fusion does, so no plugin is loaded unless a
// picture of another format is read.
class ApplicationStyle : public QProxyStyle
{
public:
    // Over the style Qt would choose (its -style option and QT_STYLE_OVERRIDE included).
    ApplicationStyle() = default;
    // Over `base`, which it takes.
    explicit ApplicationStyle(QStyle *base);

    // The name of the style that `style` draws with: its own, or, for a
    // proxy, that of the style under it.
    static QString drawingName(const QStyle *style);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    bool overFusion() const;
    // The frame picture, read at the first group box; null where it cannot be read.
    const QPixmap &groupBoxFrame() const;

    mutable QPixmap m_groupBoxFrame;
    mutable bool m_groupBoxFrameRead = false;
};
