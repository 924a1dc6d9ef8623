// Start-up and shutdown of the main window on the simulated board.
#include "adapter/SimulatedBoard.h"
#include "app/BackgroundPicture.h"
#include "app/StartupWarmUp.h"
#include "app/frmMessages.h"
#include "common/PeriodicTimer.h"
#include "support/AppFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <sys/stat.h>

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
    void backgroundDrawnAheadIsTheSame();
    void engineeringMenusAndTestScreen_data();
    void engineeringMenusAndTestScreen();
    void exitAndCloseCloseTheAdapterOnce_data();
    void exitAndCloseCloseTheAdapterOnce();
};

namespace {
int closes(const SimulatedBoard &board)
{
    return int(std::count_if(board.journal().begin(), board.journal().end(),
                             [](const BusRecord &r) { return r.operation == BusOperation::Close; }));
}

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
    QCOMPARE(settings.readAll(),
             QByteArray("[system]\nWrite Delay=0.07\nRefresh Time=1\nLog Time=5\nLog Format=classic\n"));
    QCOMPARE(form.RefreshIntervalMs(), qint16(1000));
    QCOMPARE(form.LogIntervalMs(), qint16(5000));
    QCOMPARE(app.bus.TargetAddress, qint16(18));
    QVERIFY(!app.bus.TestModeActive);
    QVERIFY(app.find<QWidget>("picApplication")->isVisible());
    QVERIFY(!app.find<QWidget>("picTestMode")->isVisible());
    for (const char *name : {"tmrChargerTimeOut", "tmrLogTimeOut", "tmrDataInput"})
        QVERIFY(!app.find<PeriodicTimer>(name)->isEnabled());
}

void tst_Startup::periodsFromTheSettingsFile_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("refreshMs");
    QTest::addColumn<int>("logMs");
    QTest::addColumn<bool>("complaint");
    QTest::newRow("comment and fraction")
        << QByteArray("[system]\nRefresh Time=2 ; two\nLog Time=0.5\n") << 2000 << 500 << false;
    QTest::newRow("empty log time gets 5") << QByteArray("[system]\nLog Time=\n") << 1000 << 5000 << false;
    QTest::newRow("not a number keeps the default")
        << QByteArray("[system]\nRefresh Time=fast\n") << 1000 << 5000 << true;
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
    QCOMPARE(!form.statusBar()->currentMessage().isEmpty(), complaint);
}

// A FIFO at the settings file's name held the start in open() for ever.
void tst_Startup::settingsFifoIsToldAndSkipped()
{
    AppFixture app;
    const QString path = app.settingsFolder.filePath("mz510xEV.ini");
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    Form2 &form = app.start();
    QCOMPARE(int(form.RefreshIntervalMs()), 1000);
    QCOMPARE(int(form.LogIntervalMs()), 5000);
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
    QVERIFY(app.transactions().isEmpty());
    QCOMPARE(app.board.journal().size(), 2); // listing and opening
}

void tst_Startup::backgroundPictureFillsTheWindow()
{
    AppFixture app;
    QWidget *central = app.start().centralWidget();
    QCOMPARE(qobject_cast<BackgroundPicture *>(central)->picture().size(), central->size());
    const QColor corner = central->grab().toImage().pixelColor(1, 1);
    const QColor expected(0xEE, 0xF2, 0xF6); // where the picture's gradient starts
    QVERIFY2(qAbs(corner.red() - expected.red()) + qAbs(corner.green() - expected.green()) +
                     qAbs(corner.blue() - expected.blue()) <=
                 6,
             qPrintable(corner.name()));
}

// The application screen's background drawn on the warm-up's core while the
// screens are built is the one the window would have drawn.
void tst_Startup::backgroundDrawnAheadIsTheSame()
{
    const auto background = [](StartupWarmUp *warmUp) {
        AppFixture app;
        Form2Services services = app.services();
        services.warmUp = warmUp;
        app.form = std::make_unique<Form2>(services);
        app.form->load();
        QWidget *central = app.form->centralWidget();
        QImage image(central->size(), QImage::Format_RGB32);
        central->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    };
    StartupWarmUp warmUp;
    warmUp.applicationStarted();
    QCOMPARE(background(&warmUp), background(nullptr));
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
    QCOMPARE(testScreen->findChildren<QCheckBox *>().size(), engineering ? 5 * 16 : 0);
    app.form->setSelectedPart(2);
    app.form->ChangePartNumber();
    if (engineering)
        QCOMPARE(app.find<QCheckBox>("chkTestMode0_1")->text(), QString("DISABLE_TSHUT"));
}

void tst_Startup::exitAndCloseCloseTheAdapterOnce_data()
{
    QTest::addColumn<bool>("viaMenu");
    QTest::newRow("File > Exit") << true;
    QTest::newRow("window close") << false;
}

void tst_Startup::exitAndCloseCloseTheAdapterOnce()
{
    QFETCH(bool, viaMenu);
    AppFixture app;
    Form2 &form = app.start();
    if (viaMenu)
        app.find<QAction>("mnuExit")->trigger();
    else
        form.close();
    QVERIFY(!form.isVisible());
    QCOMPARE(closes(app.board), 1);
    app.form.reset();
    QCOMPARE(closes(app.board), 1);
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
