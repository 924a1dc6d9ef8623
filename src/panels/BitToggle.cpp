#include "panels/BitToggle.h"

#include "panels/BitAccessible.h"
#include "panels/BitDigit.h"

#include <QPainter>

namespace {
const QColor BorderColour{0x70, 0x70, 0x70};
const QColor CheckedColour{0x50, 0x50, 0x50};
const QColor FocusColour{0x20, 0x40, 0xC0};

// A frame of the width given inside rect, its top and left edges in one
// colour and its bottom and right in another.
void drawFrame(QPainter &painter, const QRect &rect, int width, const QColor &topLeft, const QColor &bottomRight)
{
    const QRect inner = rect.adjusted(width, width, -width, -width);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), width), topLeft);
    painter.fillRect(QRect(rect.left(), inner.top(), width, inner.height()), topLeft);
    painter.fillRect(QRect(rect.left(), inner.bottom() + 1, rect.width(), width), bottomRight);
    painter.fillRect(QRect(inner.right() + 1, inner.top(), width, inner.height()), bottomRight);
}
} // namespace

BitToggle::BitToggle(int bit, QWidget *parent)
    : QPushButton(parent)
    , m_bit(bit)
{
    BitAccessible::install();
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    // It fills all of itself: a new colour repaints the toggle alone, not
    // the frame and its title underneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BitToggle::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
    emit colourChanged();
}

void BitToggle::setMarked(bool marked)
{
    if (marked == m_marked)
        return;
    m_marked = marked;
    update();
}

void BitToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, m_colour.isValid() ? m_colour : palette().color(QPalette::Button));
    if (m_marked) {
        QPen pen(Qt::black, 3);
        pen.setDashPattern({1.5, 1.5}); // in pen widths
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRect(QRectF(area).adjusted(1.5, 1.5, -1.5, -1.5));
    } else if (isChecked()) {
        const QColor colour = hasFocus() ? FocusColour : CheckedColour;
        drawFrame(painter, area, 2, colour.darker(), colour.lighter());
    } else {
        const QColor colour = hasFocus() ? FocusColour : BorderColour;
        drawFrame(painter, area, 1, colour, colour);
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    BitDigit::draw(painter, area, text());
}
