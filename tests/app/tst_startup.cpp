// Start-up and shutdown of the main window on the simulated board.
#include "app/BackgroundPicture.h"
#include "app/frmMessages.h"
#include "common/PeriodicTimer.h"
#include "simulated/SimulatedBoard.h"
#include "support/AppFixture.h"
#include "support/DarkPalette.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <sys/stat.h>

// Each test starts its own window on a fresh AppFixture; start(true) starts it with the
// engineering menus.
class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void titleSettingsAndStartState();
    void periodsFromTheSettingsFile_data();
    void periodsFromTheSettingsFile();
    void settingsFifoIsToldAndSkipped();
    void noAdapterShowsTheMessageOnceBeforeTheWindow();
    void startUpTouchesNoRegister();
    void backgroundPictureFillsTheWindow();
    void darkDesktopKeepsTheScreensReadable();
    void engineeringMenusAndTestScreen_data();
    void engineeringMenusAndTestScreen();
    void everyMenuItemHasItsOwnAccelerator();
    void exitAndCloseCloseTheAdapterOnce_data();
    void exitAndCloseCloseTheAdapterOnce();
};

namespace {
// Counts the Close records in the board's journal; the exit tests expect exactly one, whichever
// way the window goes.
int closes(const SimulatedBoard &board)
{
    return int(std::count_if(board.journal().begin(), board.journal().end(),
                             [](const BusRecord &r) { return r.operation == BusOperation::Close; }));
}

// Written before app.start() so that start-up reads it. A QVERIFY failure here returns only from
// this helper: the calling test goes on and is reported as failed.
void writeSettings(const QString &folder, const QByteArray &content)
{
    QFile file(folder + "/mz510xEV.ini");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

void tst_Startup::titleSettingsAndStartState()
{
    AppFixture app;
    Form2 &form = app.start();
    QCOMPARE(form.windowTitle(), QString("mz510x Evaluation Software Version 1.1.2"));
    QVERIFY(app.messages.shown.isEmpty());
    QCOMPARE(form.IniFileName(), QString("mz510xEV.ini"));
    QFile settings(app.settingsFolder.filePath("mz510xEV.ini"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // With no settings file present, start-up writes one holding the defaults in exactly this
    // text.
    QCOMPARE(settings.readAll(),
             QByteArray("[system]\nWrite Delay=0.07\nRefresh Time=1\nLog Time=5\nLog Format=classic\n"));
    // The settings are in seconds and the periods in milliseconds: Refresh Time=1 gives 1000 and
    // Log Time=5 gives 5000.
    QCOMPARE(form.RefreshIntervalMs(), qint16(1000));
    QCOMPARE(form.LogIntervalMs(), qint16(5000));
    QCOMPARE(app.link.targetAddress(), qint16(18));
    QVERIFY(!app.link.testModeActive());
    QVERIFY(app.find<QWidget>("picApplication")->isVisible());
    QVERIFY(!app.find<QWidget>("picTestMode")->isVisible());
    // All three timers start off, so no timer runs right after start-up.
    for (const char *name : {"tmrChargerTimeOut", "tmrLogTimeOut", "tmrDataInput"})
        QVERIFY(!app.find<PeriodicTimer>(name)->isEnabled());
}

void tst_Startup::periodsFromTheSettingsFile_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("refreshMs");
    QTest::addColumn<int>("logMs");
    QTest::addColumn<bool>("complaint");
    // Text after ';' is dropped, so 2 gives 2000 ms, and fractions are accepted: 0.5 gives 500 ms.
    QTest::newRow("comment and fraction")
        << QByteArray("[system]\nRefresh Time=2 ; two\nLog Time=0.5\n") << 2000 << 500 << false;
    QTest::newRow("empty log time gets 5") << QByteArray("[system]\nLog Time=\n") << 1000 << 5000 << false;
    // An unreadable value keeps the default, and the problem is shown in the status bar.
    QTest::newRow("not a number keeps the default")
        << QByteArray("[system]\nRefresh Time=fast\n") << 1000 << 5000 << true;
    // 40 s is 40000 ms, past the 32767 a qint16 holds, so the default 5000 stays and a complaint
    // is shown.
    QTest::newRow("too long for 16 bits") << QByteArray("[system]\nLog Time=40\n") << 1000 << 5000 << true;
}

void tst_Startup::periodsFromTheSettingsFile()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, refreshMs);
    QFETCH(int, logMs);
    QFETCH(bool, complaint);
    AppFixture app;
    writeSettings(app.settingsFolder.path(), settings);
    Form2 &form = app.start();
    QCOMPARE(int(form.RefreshIntervalMs()), refreshMs);
    QCOMPARE(int(form.LogIntervalMs()), logMs);
    // A status message appears exactly when the settings held a value that could not be used.
    QCOMPARE(!form.statusBar()->currentMessage().isEmpty(), complaint);
}

// A FIFO at the settings file's name held the start in open() for ever.
void tst_Startup::settingsFifoIsToldAndSkipped()
{
    AppFixture app;
    const QString path = app.settingsFolder.filePath("mz510xEV.ini");
    // mkfifo returning 0 confirms the FIFO exists before start-up begins.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    Form2 &form = app.start();
    QCOMPARE(int(form.RefreshIntervalMs()), 1000);
    QCOMPARE(int(form.LogIntervalMs()), 5000);
    // The notice is read back from the frmMessages window; on failure, the window's whole text is
    // printed.
    QVERIFY2(
        app.find<frmMessages>("frmMessages")
            ->text()
            .contains("Settings file " + path +
                      " not read: it is a FIFO, not a regular file; the defaults hold and nothing is written to it."),
        qPrintable(app.find<frmMessages>("frmMessages")->text()));
    QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile()); // left as it was
}

void tst_Startup::noAdapterShowsTheMessageOnceBeforeTheWindow()
{
    AppFixture app;
    app.board.chip().unplugAfter(0);
    Form2 &form = app.start();
    // Exactly one message appears, titled with the program's name and with no icon, shown while
    // the window is not yet visible. The window's title is still set, and no Open reaches the
    // journal.
    QCOMPARE(app.messages.shown.size(), 1);
    const auto &shown = app.messages.shown.first();
    QCOMPARE(shown.text, QString("USB Error. Insure USB cable is connected and Driver is working"));
    QCOMPARE(shown.title, QString("mz510x"));
    QCOMPARE(shown.icon, MessageService::Icon::None);
    QVERIFY(!shown.windowVisible);
    QCOMPARE(form.windowTitle(), QString("mz510x Evaluation Software Version 1.1.2"));
    QVERIFY(std::none_of(app.board.journal().begin(), app.board.journal().end(),
                         [](const BusRecord &r) { return r.operation == BusOperation::Open; }));
}

void tst_Startup::startUpTouchesNoRegister()
{
    AppFixture app;
    app.start();
    // Start-up neither reads nor writes a register.
    QVERIFY(app.transactions().isEmpty());
    QCOMPARE(app.board.journal().size(), 2); // listing and opening
}

void tst_Startup::backgroundPictureFillsTheWindow()
{
    AppFixture app;
    QWidget *central = app.start().centralWidget();
    // The picture is kept at the central widget's exact size.
    QCOMPARE(qobject_cast<BackgroundPicture *>(central)->picture().size(), central->size());
    const QColor corner = central->grab().toImage().pixelColor(1, 1);
    const QColor expected(0xEE, 0xF2, 0xF6); // where the picture's gradient starts
    // The colour is compared with a tolerance: the three channel differences together may come to
    // at most 6. For example, a corner of 0xEC, 0xF2, 0xF7 differs by 2 + 0 + 1 = 3 and passes.
    QVERIFY2(qAbs(corner.red() - expected.red()) + qAbs(corner.green() - expected.green()) +
                     qAbs(corner.blue() - expected.blue()) <=
                 6,
             qPrintable(corner.name()));
    // The screens are laid out for this size: the window keeps it.
    QCOMPARE(app.form->minimumSize(), app.form->maximumSize());
}

// The screens keep dark text over their light picture on a dark desktop,
// where the menus and the status bar follow the desktop; on a light desktop
// the window takes no palette of its own.
void tst_Startup::darkDesktopKeepsTheScreensReadable()
{
    const QPalette light = QApplication::palette();
    // The guard puts the light palette back when the test leaves, even when a failed check returns
    // early, so later tests never start on the dark one.
    const auto restore = qScopeGuard([&light] { QApplication::setPalette(light); });
    {
        // This first window runs on the light desktop and is destroyed at the end of the block,
        // before the palette turns dark.
        AppFixture app;
        app.start(true);
        QVERIFY(!app.find<QWidget>("centralWidget")->testAttribute(Qt::WA_SetPalette));
    }
    QApplication::setPalette(darkPalette());
    AppFixture app;
    Form2 &form = app.start(true);
    // A lightness under 128 means the menu bar took the dark desktop's colours.
    QVERIFY(form.menuBar()->palette().color(QPalette::Window).lightness() < 128);
    const QList<QWidget *> screens{app.find<QWidget>("picApplication"), app.find<QWidget>("picTestMode"),
                                   app.find<QWidget>("infoBand")};
    int checked = 0;
    for (QWidget *screen : screens) {
        for (QWidget *widget : screen->findChildren<QWidget *>()) {
            if (!qobject_cast<QLabel *>(widget) && !qobject_cast<QGroupBox *>(widget) &&
                !qobject_cast<QCheckBox *>(widget))
                continue;
            const QColor text = widget->palette().color(QPalette::WindowText);
            if (text.red() > text.green() + 0x40) // the red range warnings
                continue;
            // A lightness below 0x60 (96 of 255) counts as dark text: pure black at 0 passes,
            // while a mid grey at 128 fails.
            QVERIFY2(text.lightness() < 0x60, qPrintable(widget->objectName()));
            ++checked;
        }
    }
    // Requiring more than 100 checked widgets keeps the loop from passing with nothing in it, for
    // instance if the screens' children changed type.
    QVERIFY(checked > 100);
    // Back to a light desktop while the program runs: nothing of its own again.
    QApplication::setPalette(light);
    // QTRY_VERIFY polls while events are processed, since the window may react to the palette
    // change only once those events are delivered.
    QTRY_VERIFY(!app.find<QWidget>("centralWidget")->testAttribute(Qt::WA_SetPalette));
}

void tst_Startup::engineeringMenusAndTestScreen_data()
{
    QTest::addColumn<bool>("engineering");
    QTest::newRow("plain") << false;
    QTest::newRow("engineering") << true;
}

void tst_Startup::engineeringMenusAndTestScreen()
{
    QFETCH(bool, engineering);
    AppFixture app;
    app.start(engineering);
    for (const char *name : {"mnuI2C", "mnuOptions"}) {
        const QAction *menu = app.find<QMenu>(name)->menuAction();
        QCOMPARE(menu->isVisible(), engineering);
        QCOMPARE(menu->isEnabled(), engineering);
    }
    for (const char *name : {"mnuFile", "mnuHelp"})
        QVERIFY(app.find<QMenu>(name)->menuAction()->isVisible());
    // Nothing else leads to the test-mode screen: without the menus its
    // panels are not built, and a part change leaves them be.
    const QWidget *testScreen = app.find<QWidget>("picTestMode");
    // In engineering mode the test-mode screen holds 5 × 16 = 80 check boxes; in plain mode it
    // holds none.
    QCOMPARE(testScreen->findChildren<QCheckBox *>().size(), engineering ? 5 * 16 : 0);
    // Changing the part must relabel the check boxes that were built, and in plain mode it must
    // run with none built.
    app.form->setSelectedPart(2);
    app.form->ChangePartNumber();
    if (engineering)
        QCOMPARE(app.find<QCheckBox>("chkTestMode0_1")->text(), QString("DISABLE_TSHUT"));
}

// Alt and the underlined letter reach every item: one letter per item, none
// twice in the same menu (the menu bar's own titles included).
void tst_Startup::everyMenuItemHasItsOwnAccelerator()
{
    AppFixture app;
    app.start(true);
    // The menu bar is checked as a menu of its own, so no two top-level titles may share a letter
    // either.
    QList<QWidget *> menus{app.form->menuBar()};
    for (QMenu *menu : app.form->menuBar()->findChildren<QMenu *>())
        menus << menu;
    for (const QWidget *menu : menus) {
        QSet<QChar> letters;
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QString text = action->text();
            const qsizetype amp = text.indexOf('&');
            // Exactly one '&' with a character after it; a doubled "&&", which shows a literal
            // ampersand, also fails this count.
            QVERIFY2(amp >= 0 && amp + 1 < text.size() && text.count('&') == 1, qPrintable(text));
            // Letters are compared lowercased, so "&File" and "&fonts" in the same menu would
            // clash.
            const QChar letter = text.at(amp + 1).toLower();
            QVERIFY2(!letters.contains(letter), qPrintable(text));
            letters.insert(letter);
        }
    }
    QCOMPARE(app.find<QAction>("mnuExit")->text(), QString("E&xit"));
}

void tst_Startup::exitAndCloseCloseTheAdapterOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("File > Exit") << "menu";
    QTest::newRow("Ctrl+Q") << "key";
    QTest::newRow("window close") << "close";
}

void tst_Startup::exitAndCloseCloseTheAdapterOnce()
{
    QFETCH(QString, how);
    AppFixture app;
    Form2 &form = app.start();
    if (how == "menu") {
        app.find<QAction>("mnuExit")->trigger();
    } else if (how == "key") {
        form.activateWindow();
        // Ctrl+Q goes through the window's shortcut, which Qt delivers only while the window is
        // active, so the test waits for activation before pressing the key.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
    } else {
        form.close();
    }
    QVERIFY(!form.isVisible());
    // Whichever way the window closes, the adapter is closed once, and destroying the window
    // afterwards must not close it again.
    QCOMPARE(closes(app.board), 1);
    app.form.reset();
    QCOMPARE(closes(app.board), 1);
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
