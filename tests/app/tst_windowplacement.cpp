// The windows that open beside the main one: beside it where the screen has
// room, wholly on the screen always.
#include "support/AppFixture.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QScreen>
#include <QTest>

// Checks WindowPlacement::beside as a pure function against a fixed 1280 x 1000 screen, then
// checks in the running application that each window opened from its menu fits within the screen's
// available area.
class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void beside_data();
    void beside();
    void windowsOpenOnTheScreen_data();
    void windowsOpenOnTheScreen();
};

void tst_WindowPlacement::beside_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("result");
    const QRect main(200, 160, 880, 700); // centred, as the main window starts

    // The anchor's right edge is at 700, leaving 580 pixels, enough for 500: the window goes at x
    // 700, aligned with the anchor's top.
    QTest::newRow("right") << QRect(0, 0, 700, 700) << QSize(500, 300) << QRect(700, 0, 500, 300);
    // Aligned with the anchor's top at 800, the window would reach 1100, so it is moved up to 1000
    // - 300 = 700.
    QTest::newRow("right, slid up from the bottom")
        << QRect(0, 800, 700, 200) << QSize(500, 300) << QRect(700, 700, 500, 300);
    QTest::newRow("below") << QRect(0, 0, 1000, 600) << QSize(720, 300) << QRect(0, 600, 720, 300);
    QTest::newRow("left") << QRect(600, 0, 680, 800) << QSize(500, 300) << QRect(100, 0, 500, 300);
    QTest::newRow("above") << QRect(0, 400, 1280, 600) << QSize(720, 300) << QRect(0, 100, 720, 300);
    // There are only 200 pixels on either side, 160 above and 140 below: the window sits over the
    // anchor, with its right edge at the anchor's right, 1080 - 720 = 360.
    QTest::newRow("no room: over the top right") << main << QSize(720, 300) << QRect(360, 160, 720, 300);
    QTest::newRow("larger than the screen: cut to it") << main << QSize(2000, 1200) << QRect(0, 0, 1280, 1000);
}

// On a screen of 1280 x 1000.
void tst_WindowPlacement::beside()
{
    QFETCH(QRect, anchor);
    QFETCH(QSize, size);
    QFETCH(QRect, result);
    QCOMPARE(WindowPlacement::beside(anchor, size, QRect(0, 0, 1280, 1000)), result);
}

void tst_WindowPlacement::windowsOpenOnTheScreen_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("window");
    QTest::newRow("Messages") << "mnuMessages"
                              << "frmMessages";
    QTest::newRow("Bus Health") << "mnuBusHealth"
                                << "frmBusHealth";
    QTest::newRow("Plot") << "mnuPlot"
                          << "frmPlot";
}

// The offscreen platform's screen is smaller than the main window.
void tst_WindowPlacement::windowsOpenOnTheScreen()
{
    QFETCH(QString, menu);
    QFETCH(QString, window);
    AppFixture app;
    app.start();
    app.find<QAction>(menu)->trigger();
    const QWidget *opened = app.find<QWidget>(window);
    QVERIFY(opened->isVisible());
    const QRect area = app.form->screen()->availableGeometry();
    // frameGeometry includes the window frame, so the frame must fit on the screen too, not just
    // the client area.
    QVERIFY2(area.contains(opened->frameGeometry()),
             qPrintable(
                 QString("%1,%2 %3x%4").arg(opened->x()).arg(opened->y()).arg(opened->width()).arg(opened->height())));
}

QTEST_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
