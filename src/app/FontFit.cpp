/*
 * Shrinks a widget's font half a point at a time until its size hint fits its width or the next
 * step would go below the floor.
 */
#include "app/FontFit.h"

#include <QWidget>

void FontFit::shrinkToWidth(QWidget &widget, double minimumPointSize)
{
    QFont font = widget.font();
    while (widget.sizeHint().width() > widget.width() && font.pointSizeF() - 0.5 >= minimumPointSize) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        widget.setFont(font);
    }
}
