#pragma once

class QRect;
class QSize;
class QWidget;

// Where windows go: the main window and the dialogs centred on the screen;
// the windows that open beside the main one wholly on the screen, beside the
// main window where there is room, over it where there is not.
namespace WindowPlacement {
// The frame of a window of the given frame size beside anchor, inside area:
// to the right of anchor, below it, to its left or above it, the first side
// where it fits whole; where none does, at anchor's top right as far as the
// area lets it. A size larger than the area is cut to it.
QRect beside(const QRect &anchor, const QSize &size, const QRect &area);
// Moves window, and shrinks it where the screen is too small, to lie beside
// anchor on anchor's screen. Its frame is taken to be as wide as anchor's:
// before a window is first shown, its own is not known.
void placeBeside(QWidget &window, const QWidget &anchor);
// Centres a window on its screen; a window larger than the screen gets a
// negative position.
void center(QWidget &window);
} // namespace WindowPlacement
