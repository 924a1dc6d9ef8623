#pragma once

class QWidget;

// Layouts in twips were made for narrower fonts than a Linux desktop has: a
// caption that does not fit its control's width gets a smaller font (down to a
// floor) rather than being cut off.
namespace FontFit {
void shrinkToWidth(QWidget &widget, double minimumPointSize = 6.0);
} // namespace FontFit
