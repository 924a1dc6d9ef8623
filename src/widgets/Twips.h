#pragma once

class QWidget;

// Window and control geometry is laid out in twips (1440 per inch); these
// convert with the logical DPI of the widget's screen, 15 twips per pixel at
// 96 DPI.
namespace Twips {
int toPixelsX(const QWidget &widget, int twips);
int toPixelsY(const QWidget &widget, int twips);
int fromPixelsX(const QWidget &widget, int pixels);
int fromPixelsY(const QWidget &widget, int pixels);
// Places a widget inside its parent at (left, top) with the given size, all in twips.
void place(QWidget &widget, int left, int top, int width, int height);
} // namespace Twips
