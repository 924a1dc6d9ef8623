/*
 * Converts between twips and pixels using the widget's logical DPI per axis, rounding to the
 * nearest whole unit. It also places child widgets from twip geometry.
 */
#include "widgets/Twips.h"

#include <QWidget>
#include <cmath>

namespace {
constexpr double TwipsPerInch = 1440.0;
}

int Twips::toPixelsX(const QWidget &widget, int twips)
{
    // For example, 100 twips at 96 DPI gives 9600 / 1440 = 6.67, which rounds to 7 pixels.
    return int(std::lround(twips * widget.logicalDpiX() / TwipsPerInch));
}

int Twips::toPixelsY(const QWidget &widget, int twips)
{
    return int(std::lround(twips * widget.logicalDpiY() / TwipsPerInch));
}

int Twips::fromPixelsX(const QWidget &widget, int pixels)
{
    // The reverse rounding: 7 pixels at 96 DPI gives 105 twips. A round trip from 100 twips
    // therefore ends at 105.
    return int(std::lround(pixels * TwipsPerInch / widget.logicalDpiX()));
}

int Twips::fromPixelsY(const QWidget &widget, int pixels)
{
    return int(std::lround(pixels * TwipsPerInch / widget.logicalDpiY()));
}

void Twips::place(QWidget &widget, int left, int top, int width, int height)
{
    // Each DPI query looks up the widget's screen: once per axis is enough.
    const int dpiX = widget.logicalDpiX();
    const int dpiY = widget.logicalDpiY();
    // Uses the same rounding as toPixelsX and toPixelsY, so a placed widget matches values
    // converted separately.
    const auto pixels = [](int twips, int dpi) { return int(std::lround(twips * dpi / TwipsPerInch)); };
    widget.setGeometry(pixels(left, dpiX), pixels(top, dpiY), pixels(width, dpiX), pixels(height, dpiY));
}
