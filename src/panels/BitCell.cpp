/*
 * Paints one read-only bit square itself and repaints only when its text or colour really changes.
 */
#include "panels/BitCell.h"

#include "panels/BitAccessible.h"
#include "panels/BitDigit.h"

#include <QPainter>

BitCell::BitCell(QWidget *parent)
    : QWidget(parent)
{
    BitAccessible::install();
    // paintEvent fills the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BitCell::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void BitCell::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void BitCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, m_colour.isValid() ? m_colour : palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::WindowText));
    // Shrinking by one pixel keeps the right and bottom border lines inside the widget.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // Black on a given colour; the palette's text colour on the plain background.
    painter.setPen(m_colour.isValid() ? QColor(Qt::black) : palette().color(QPalette::Text));
    BitDigit::draw(painter, area, m_text);
}
