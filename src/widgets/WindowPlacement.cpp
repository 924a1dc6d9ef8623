/*
 * Works out where windows go on a screen. beside places a frame of a given size on one side of an
 * anchor rectangle, kept within an area. placeBeside applies this to a real window, using the
 * anchor's frame margins for the window as well. center puts a window in the middle of its screen.
 * placeBeside and center fall back to the primary screen and return without moving anything when
 * there is no screen.
 */
#include "widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QRect WindowPlacement::beside(const QRect &anchor, const QSize &size, const QRect &area)
{
    // Cutting the size to the area first keeps every clamp below valid, with its upper bound never
    // under its lower one.
    const QSize fitted = size.boundedTo(area.size());
    // Tried in order: right, below, left, above. Each candidate is aligned with the anchor's top
    // or left edge.
    const QRect candidates[] = {
        {QPoint(anchor.right() + 1, anchor.top()), fitted},
        {QPoint(anchor.left(), anchor.bottom() + 1), fitted},
        {QPoint(anchor.left() - fitted.width(), anchor.top()), fitted},
        {QPoint(anchor.left(), anchor.top() - fitted.height()), fitted},
    };
    for (QRect candidate : candidates) {
        // Along the side it may slide to stay on the screen.
        candidate.moveLeft(std::clamp(candidate.left(), area.left(), area.right() + 1 - fitted.width()));
        // Clamping can push a candidate back onto the anchor; near the screen's right edge, for
        // example, the right-hand one slides left over it. The intersects test then rejects it.
        candidate.moveTop(std::clamp(candidate.top(), area.top(), area.bottom() + 1 - fitted.height()));
        if (!candidate.intersects(anchor))
            return candidate;
    }
    // With no side free, the frame's right edge lines up with the anchor's right edge and its top
    // with the anchor's top. The clamps then pull it inside the area.
    QRect over(QPoint(anchor.right() + 1 - fitted.width(), anchor.top()), fitted);
    over.moveLeft(std::clamp(over.left(), area.left(), area.right() + 1 - fitted.width()));
    over.moveTop(std::clamp(over.top(), area.top(), area.bottom() + 1 - fitted.height()));
    return over;
}

void WindowPlacement::placeBeside(QWidget &window, const QWidget &anchor)
{
    // The anchor's screen supplies the available area. With no screen at all, there is nothing to
    // place on.
    const QScreen *screen = anchor.screen() ? anchor.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect anchorFrame = anchor.frameGeometry();
    const QRect anchorInside = anchor.geometry();
    // The frame's thickness on each side. A 1-pixel border with a 30-pixel title bar gives (1, 30,
    // 1, 1).
    const QMargins frame(anchorInside.left() - anchorFrame.left(), anchorInside.top() - anchorFrame.top(),
                         anchorFrame.right() - anchorInside.right(), anchorFrame.bottom() - anchorInside.bottom());
    // beside works on frames, so the client size is grown by the frame before placing and shrunk
    // by it afterwards.
    const QSize frameSize = window.size().grownBy(frame);
    const QRect placed = beside(anchorFrame, frameSize, screen->availableGeometry());
    window.resize(placed.size().shrunkBy(frame));
    // move positions the frame's top left corner, which is what placed holds.
    window.move(placed.topLeft());
}

void WindowPlacement::center(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Uses the full screen geometry, not the available geometry, so panels and taskbars are not
    // subtracted.
    const QRect area = screen->geometry();
    const QSize size = window.frameGeometry().size();
    // Each half is rounded down separately. A 1920-wide screen and an 801-wide frame give x = 960
    // - 400 = 560.
    window.move(area.x() + area.width() / 2 - size.width() / 2, area.y() + area.height() / 2 - size.height() / 2);
}
