#include "panels/PanelBox.h"

#include "common/PictureBands.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>

PanelBox::PanelBox(const QString &title, QWidget *parent)
    : QGroupBox(title, parent)
{
}

void PanelBox::paintEvent(QPaintEvent *event)
{
    if (isCheckable() || title().contains(u'&') || style()->name() != QLatin1String("fusion")) {
        QGroupBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    PictureBands::draw(painter, event->region(), framePicture());
    if (title().isEmpty())
        return;
    if (!m_titleValid || m_laidOutTitle != title())
        layOutTitle();
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    painter.setPen(palette().color(group, QPalette::WindowText));
    painter.drawStaticText(m_titlePosition, m_title);
}

void PanelBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_titleValid = false;
    QGroupBox::changeEvent(event);
}

void PanelBox::resizeEvent(QResizeEvent *event)
{
    m_titleValid = false;
    QGroupBox::resizeEvent(event);
}

QPixmap PanelBox::framePicture() const
{
    const qreal ratio = devicePixelRatioF();
    const QString key = QStringLiteral("mz510x-panel-box %1x%2@%3 %4 %5 %6 %7")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(style()->name(), font().key())
                            .arg(palette().cacheKey())
                            .arg(int(isEnabled()) * 4 + int(isActiveWindow()) * 2 + int(title().isEmpty()));
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    // Fusion draws the frame by stretching a border picture along it: every
    // column between the frame's ends is alike. The frame of a narrow box, widened
    // by repeating such a column, is the frame the style would draw, at a
    // small part of the cost of stretching the picture across a wide box.
    const bool widened = ratio == 1.0 && width() > 2 * FrameEnds + 1;
    picture = QPixmap::fromImage(widened ? widenFrame(drawnFrame(QSize(2 * FrameEnds + 1, height())), width())
                                         : drawnFrame(size()));
    QPixmapCache::insert(key, picture);
    return picture;
}

QImage PanelBox::drawnFrame(QSize boxSize) const
{
    const qreal ratio = devicePixelRatioF();
    QImage frame(boxSize * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), boxSize);
    option.subControls = QStyle::SC_GroupBoxFrame;
    QPainter painter(&frame);
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
    return frame;
}

QImage PanelBox::widenFrame(const QImage &narrow, int width)
{
    QImage frame(width, narrow.height(), narrow.format());
    for (int y = 0; y < frame.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(narrow.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(frame.scanLine(y));
        std::copy(from, from + FrameEnds, to);
        std::fill(to + FrameEnds, to + width - FrameEnds, from[FrameEnds]);
        std::copy(from + FrameEnds + 1, from + 2 * FrameEnds + 1, to + width - FrameEnds);
    }
    return frame;
}

void PanelBox::layOutTitle()
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    m_titlePosition = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this).topLeft();
    m_laidOutTitle = title();
    m_title.setText(m_laidOutTitle);
    m_title.setTextFormat(Qt::PlainText);
    m_title.prepare(QTransform(), font());
    m_titleValid = true;
}
