// Apart from the other routines of Miscellaneous: the shell tool uses those,
// and an object file that places windows would link it to Qt Widgets.
#include "common/Miscellaneous.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void Miscellaneous::CenterForm(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window.frameGeometry().size();
    window.move(area.x() + area.width() / 2 - size.width() / 2, area.y() + area.height() / 2 - size.height() / 2);
}
