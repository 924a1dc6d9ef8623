#pragma once

class QPainter;
class QRect;
class QString;

// Draws a bit cell's caption ("1" or "0") centred in a rectangle with the
// painter's font and pen. The few captions there are are laid out once per
// font and then only copied, so repainting a row of cells shapes no text.
namespace BitDigit {
void draw(QPainter &painter, const QRect &area, const QString &text);
}
