/*
 * Paints a group box's frame and title cheaply under Fusion. At device pixel ratio 1 and a width
 * of at least NarrowWidth, paintEvent draws the frame through a PanelFrame built from a narrow
 * picture. Otherwise it copies a whole-size picture kept in QPixmapCache. The title is laid out
 * once into a QStaticText and redrawn only when the damaged region reaches it. Resizes and font or
 * style changes drop the layout, and font or style changes also drop the frame.
 */
#include "panels/PanelBox.h"

#include "panels/PanelFrame.h"
#include "widgets/ApplicationStyle.h"
#include "widgets/PictureBands.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionGroupBox>

PanelBox::PanelBox(const QString &title, QWidget *parent)
    : QGroupBox(title, parent)
{
}

void PanelBox::paintEvent(QPaintEvent *event)
{
    // A checkable box, a title holding '&', or any style other than Fusion is painted by QGroupBox
    // itself, because this class draws neither a check box nor a mnemonic.
    if (isCheckable() || title().contains(u'&') || ApplicationStyle::drawingName(style()) != QLatin1String("fusion")) {
        QGroupBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // PanelFrame assumes one device pixel to a pixel and a box at least NarrowWidth wide. Other
    // ratios and narrower boxes copy the whole picture instead.
    if (devicePixelRatioF() == 1.0 && width() >= PanelFrame::NarrowWidth)
        frame().draw(painter, event->region(), width());
    else
        PictureBands::draw(painter, event->region(), framePicture(size()));
    if (title().isEmpty())
        return;
    // The title text is compared as well as the flag, so a changed title is laid out again even if
    // no event cleared m_titleValid.
    if (!m_titleValid || m_laidOutTitle != title())
        layOutTitle();
    if (!event->region().intersects(m_titleArea))
        return; // a repaint behind a field, away from the title
    // The title colour follows the same group the style uses: Disabled first, then Active or
    // Inactive by window focus.
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    painter.setPen(palette().color(group, QPalette::WindowText));
    painter.drawStaticText(m_titlePosition, m_title);
}

void PanelBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_titleValid = false;
        m_frameShape.reset();
    }
    QGroupBox::changeEvent(event);
}

void PanelBox::resizeEvent(QResizeEvent *event)
{
    m_titleValid = false;
    QGroupBox::resizeEvent(event);
}

const PanelFrame &PanelBox::frame() const
{
    // What the frame's look depends on besides the font and the style, which
    // announce their changes; compared at every paint, cheaply.
    const FrameShape shape{height(), title().isEmpty(), isEnabled(), isActiveWindow(), palette().cacheKey()};
    // A changed height, title emptiness, enabled state, activation or palette rebuilds the frame
    // from a fresh narrow picture. Font and style changes reach the same rebuild through
    // changeEvent resetting m_frameShape.
    if (m_frameShape != shape) {
        m_frame = PanelFrame(framePicture(QSize(PanelFrame::NarrowWidth, height())));
        m_frameShape = shape;
    }
    return m_frame;
}

QString PanelBox::frameKey(QSize boxSize) const
{
    // The last number packs three flags: enabled 4, active window 2, empty title 1. For example,
    // an enabled box in an inactive window with a title gives 4. Boxes that differ in size, ratio,
    // style, font or palette get separate pictures.
    return QStringLiteral("mz510x-panel-box %1x%2@%3 %4 %5 %6 %7")
        .arg(boxSize.width())
        .arg(boxSize.height())
        .arg(devicePixelRatioF())
        .arg(style()->name(), font().key())
        .arg(palette().cacheKey())
        .arg(int(isEnabled()) * 4 + int(isActiveWindow()) * 2 + int(title().isEmpty()));
}

QPixmap PanelBox::framePicture(QSize boxSize) const
{
    const QString key = frameKey(boxSize);
    QPixmap picture;
    // The cache may have evicted a picture, so a miss simply draws it again.
    if (QPixmapCache::find(key, &picture))
        return picture;
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels and tagged with the ratio, so the style draws at full
    // resolution while the option rect stays in logical pixels.
    picture = QPixmap(boxSize * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), boxSize);
    // Only the frame sub-control is drawn; the title is painted separately so it can be skipped
    // when the damage lies elsewhere.
    option.subControls = QStyle::SC_GroupBoxFrame;
    QPainter painter(&picture);
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

void PanelBox::layOutTitle()
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    m_titlePosition = label.topLeft();
    // A glyph may reach a little past the label's box.
    const int overhang = fontMetrics().height() / 2;
    m_titleArea = label.adjusted(-overhang, -overhang, overhang, overhang);
    m_laidOutTitle = title();
    m_title.setText(m_laidOutTitle);
    m_title.setTextFormat(Qt::PlainText);
    // Preparing with the widget's font lays out the glyphs now, so each paint only draws them.
    m_title.prepare(QTransform(), font());
    m_titleValid = true;
}
