// A window centred on its screen, even one wider than the screen.
#include "widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

// One test: WindowPlacement::center on a window 200 pixels wider than the primary screen must
// leave its frame starting left of the screen, not clamped, and vertically centred by frame
// height.
class tst_WindowCenter : public QObject
{
    Q_OBJECT

private slots:
    void allowsNegativePositions();
};

void tst_WindowCenter::allowsNegativePositions()
{
    QWidget window;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.resize(screen.width() + 200, 100);
    WindowPlacement::center(window);
    QVERIFY(window.frameGeometry().x() < screen.x());
    QCOMPARE(window.frameGeometry().y(), screen.y() + screen.height() / 2 - window.frameGeometry().height() / 2);
}

QTEST_MAIN(tst_WindowCenter)
#include "tst_windowcenter.moc"
