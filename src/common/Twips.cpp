/*
 * Converts between twips (1440 to the inch) and pixels at the widget's own logical DPI, taken
 * separately for each axis, and places widgets from geometry given in twips.
 */
#include "common/Twips.h"

#include <QWidget>
#include <cmath>

namespace {
constexpr double TwipsPerInch = 1440.0;
}

int Twips::toPixelsX(const QWidget &widget, int twips)
{
    // Example: 720 twips at 96 dpi give 720 * 96 / 1440 = 48 pixels, rounded to the nearest.
    return int(std::lround(twips * widget.logicalDpiX() / TwipsPerInch));
}

int Twips::toPixelsY(const QWidget &widget, int twips)
{
    return int(std::lround(twips * widget.logicalDpiY() / TwipsPerInch));
}

int Twips::fromPixelsX(const QWidget &widget, int pixels)
{
    return int(std::lround(pixels * TwipsPerInch / widget.logicalDpiX()));
}

int Twips::fromPixelsY(const QWidget &widget, int pixels)
{
    return int(std::lround(pixels * TwipsPerInch / widget.logicalDpiY()));
}

void Twips::place(QWidget &widget, int left, int top, int width, int height)
{
    // Width and height are scaled like the position, so a 1440 by 720 twip box at 96 dpi becomes
    // 96 by 48 pixels.
    widget.setGeometry(toPixelsX(widget, left), toPixelsY(widget, top), toPixelsX(widget, width),
                       toPixelsY(widget, height));
}
