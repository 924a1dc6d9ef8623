// The three commands of the Options menu: bus mode, screen, title, device
// address and messages, and the routed charger access following the bus mode.
#include "common/PeriodicTimer.h"
#include "support/AppFixture.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

class tst_TestModeSwitch : public QObject
{
    Q_OBJECT

private slots:
    void stateTable_data();
    void stateTable();
    void entryMessageBeforeTheWriteExitMessageAfter();
    void entryWriteGoesToEighteenAfterAPanelTransfer();
    void entryRefusedBeforeAnythingIsSentWithoutATestAddress();
    void routedAccessAndServicesFollowTheBusMode();
    void noPictureBehindTheTrimPanels();
};

namespace {
const QString VersionTitle = "mz510x Evaluation Software Version 1.1.2";
const QString TestModeTitle = "mz510x Evaluation Software (TEST MODE)";
const QString EntryMessage = "Please pull ACDET to 13V and move communication wires from SMB to I2C of UA4410";
const QString ExitMessage = "Please move communication wires from I2C to SMB of UA4410";
// Entry writes the word 0x8000 as the bytes 00,80, low byte first, to register 0x01 at device
// address 18; exit writes 0x0000 to the test address 1.
const QString EntryWrite = "I2C_WRITE_BLOCK addr=18 reg=0x01 data=00,80 status=0";
const QString ExitWrite = "I2C_WRITE_BLOCK addr=1 reg=0x01 data=00,00 status=0";
const QString EntryFailed = "The chip did not take the test-mode entry write (0x8000 to register 0x01 at device "
                            "address 18: no acknowledge). Test mode is off; the screen stays as it was.";
const QString ExitFailed = "The chip did not take the test-mode exit write (0x0000 to register 0x01 at device "
                           "address 1: no acknowledge): the chip may still be in test mode. Choose Application "
                           "again, or switch the board off and on.";

// Both conditions are needed: with both screens visible, the test screen does not count as shown.
bool testScreenShown(const AppFixture &app)
{
    return app.find<QWidget>("picTestMode")->isVisible() && !app.find<QWidget>("picApplication")->isVisible();
}

// Puts the program into the bus mode with the screen given, and forgets what
// that took.
void prepare(AppFixture &app, bool testMode, bool testScreenBefore)
{
    app.start(true);
    if (testMode) {
        // Test mode is entered through the Application Screen command; the EEPROM command then
        // moves to the test screen.
        app.find<QAction>("mnuApplicationTestMode")->trigger();
        if (testScreenBefore)
            app.find<QAction>("mnuTestMode")->trigger();
    } else if (testScreenBefore) {
        // The test-mode screen without test mode: no command leaves it so, but
        // the screens must not depend on that.
        app.find<QWidget>("picApplication")->hide();
        app.find<QWidget>("picTestMode")->show();
    }
    // A failed QCOMPARE here only returns from prepare, which is why stateTable checks
    // QTest::currentTestFailed afterwards.
    QCOMPARE(app.link.testModeActive(), testMode);
    QCOMPARE(testScreenShown(app), testScreenBefore);
    // Clears the journal and the messages, so the row sees only the command's own writes and
    // messages.
    app.board.clearJournal();
    app.messages.shown.clear();
}
} // namespace

void tst_TestModeSwitch::stateTable_data()
{
    QTest::addColumn<bool>("testModeBefore");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<bool>("testModeAfter");
    QTest::addColumn<bool>("testScreenBefore");
    QTest::addColumn<bool>("testScreen");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("targetAddress");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("writes");

    const QStringList none;
    // A refused write is retried Communication::Attempts times, each leaving one trace line with
    // status=2, so the expected list repeats the write that many times.
    const QStringList failedEntry(Communication::Attempts, QString(EntryWrite).replace("status=0", "status=2"));
    const QStringList failedExit(Communication::Attempts, QString(ExitWrite).replace("status=0", "status=2"));
    // A command leaves the screen that the other command chose, so that a
    // switch shows; a refused entry leaves it as it was.
    QTest::newRow("off, EEPROM, taken") << false << "mnuTestMode" << false << true << false << true << TestModeTitle
                                        << 1 << QStringList{EntryMessage} << QStringList{EntryWrite};
    // A refused entry keeps address 18, the version title and the screen it had, after showing
    // both the entry request and the failure.
    QTest::newRow("off, EEPROM, refused") << false << "mnuTestMode" << true << false << false << false << VersionTitle
                                          << 18 << QStringList{EntryMessage, EntryFailed} << failedEntry;
    QTest::newRow("off, Application Screen, taken")
        << false << "mnuApplicationTestMode" << false << true << true << false << TestModeTitle << 1
        << QStringList{EntryMessage} << QStringList{EntryWrite};
    QTest::newRow("off, Application Screen, refused")
        << false << "mnuApplicationTestMode" << true << false << true << true << VersionTitle << 18
        << QStringList{EntryMessage, EntryFailed} << failedEntry;
    // Choosing Application while test mode is off writes nothing and shows nothing.
    QTest::newRow("off, Application") << false << "mnuApplication" << false << false << true << false << VersionTitle
                                      << 18 << none << none;
    // An entry command given while already in test mode only changes the screen: no message and no
    // write.
    QTest::newRow("on, EEPROM") << true << "mnuTestMode" << false << true << false << true << TestModeTitle << 1 << none
                                << none;
    QTest::newRow("on, Application Screen")
        << true << "mnuApplicationTestMode" << false << true << true << false << TestModeTitle << 1 << none << none;
    // A taken exit drops the version from the title and returns to address 18.
    QTest::newRow("on, Application, taken")
        << true << "mnuApplication" << false << false << true << false << "mz510x Evaluation Software" << 18
        << QStringList{ExitMessage} << QStringList{ExitWrite};
    // A refused exit keeps test mode, address 1 and the test-mode title, and shows only the
    // failure, not the exit request.
    QTest::newRow("on, Application, refused") << true << "mnuApplication" << true << true << true << false
                                              << TestModeTitle << 1 << QStringList{ExitFailed} << failedExit;
}

void tst_TestModeSwitch::stateTable()
{
    QFETCH(bool, testModeBefore);
    QFETCH(QString, command);
    QFETCH(bool, writeFails);
    QFETCH(bool, testModeAfter);
    QFETCH(bool, testScreenBefore);
    QFETCH(bool, testScreen);
    QFETCH(QString, title);
    QFETCH(int, targetAddress);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, writes);

    AppFixture app;
    prepare(app, testModeBefore, testScreenBefore);
    if (QTest::currentTestFailed())
        return;
    // failNext covers every attempt, so all of the command's retries fail.
    if (writeFails)
        app.board.chip().failNext(Communication::Attempts);
    app.find<QAction>(command)->trigger();

    // The link's test-mode state and the simulated chip's must agree.
    QCOMPARE(app.link.testModeActive(), testModeAfter);
    QCOMPARE(app.board.chip().inTestMode(), testModeAfter);
    QCOMPARE(testScreenShown(app), testScreen);
    QCOMPARE(app.form->windowTitle(), title);
    QCOMPARE(int(app.link.targetAddress()), targetAddress);
    QCOMPARE(app.trace(), writes);
    QStringList shown;
    // Every message, request or failure, must carry the common title and a warning icon.
    for (const auto &message : app.messages.shown) {
        shown << message.text;
        QCOMPARE(message.title, QString("mz510x"));
        QCOMPARE(message.icon, MessageService::Icon::Warning);
    }
    QCOMPARE(shown, messages);
}

void tst_TestModeSwitch::entryMessageBeforeTheWriteExitMessageAfter()
{
    AppFixture app;
    app.start(true);
    QStringList traceWhileShown;
    QString titleWhileShown;
    // Runs while a message is on screen and records what had been sent and the window title at
    // that moment.
    app.messages.whileShown = [&] {
        traceWhileShown = app.trace();
        titleWhileShown = app.form->windowTitle();
    };
    app.find<QAction>("mnuTestMode")->trigger();
    // On entry, the message comes before any write and before the title changes.
    QCOMPARE(traceWhileShown, QStringList());
    QCOMPARE(titleWhileShown, VersionTitle);

    // Clears the entry write, so the exit trace shows only what preceded the exit message.
    app.board.clearJournal();
    app.find<QAction>("mnuApplication")->trigger();
    // On exit, the write is already sent and the title already changed when the message shows.
    QCOMPARE(traceWhileShown, QStringList{ExitWrite});
    QCOMPARE(titleWhileShown, QString("mz510x Evaluation Software"));
}

void tst_TestModeSwitch::entryWriteGoesToEighteenAfterAPanelTransfer()
{
    AppFixture app;
    app.start(true);
    app.find<QPushButton>("cmdReadTestMode0")->click();
    // A test-panel read moves the device address to 1; the entry write must still go to 18.
    QCOMPARE(app.link.targetAddress(), qint16(1));
    app.board.clearJournal();
    app.find<QAction>("mnuTestMode")->trigger();
    QCOMPARE(app.trace(), QStringList{EntryWrite});
}

void tst_TestModeSwitch::entryRefusedBeforeAnythingIsSentWithoutATestAddress()
{
    AppFixture app;
    // Builds its own window from the fixture's services, so that the unreachable-test-address text
    // is set before load.
    Form2Services services = app.services(true);
    services.testModeUnreachable = "Set \"I2C Test Address\" in section [system] of mz510xEV.ini.";
    Form2 form(services);
    form.load();
    form.show();
    // Both entry commands are tried, each from a clean journal and message list.
    for (const char *command : {"mnuTestMode", "mnuApplicationTestMode"}) {
        app.board.clearJournal();
        app.messages.shown.clear();
        form.findChild<QAction *>(command)->trigger();
        QCOMPARE(app.trace(), QStringList());
        QVERIFY(!app.link.testModeActive());
        QVERIFY(!app.board.chip().inTestMode());
        QCOMPARE(form.windowTitle(), VersionTitle);
        QVERIFY(form.findChild<QWidget *>("picApplication")->isVisible());
        QCOMPARE(app.messages.shown.size(), 1); // no request to move the wires first
        QVERIFY2(app.messages.shown[0].text.contains("Test mode was not entered and nothing was sent"),
                 qPrintable(app.messages.shown[0].text));
        // The message ends with the configured hint text.
        QVERIFY(app.messages.shown[0].text.endsWith(services.testModeUnreachable));
    }
}

void tst_TestModeSwitch::routedAccessAndServicesFollowTheBusMode()
{
    AppFixture app;
    app.start(true);
    // The periodic log timer is started so the test can check that switching bus modes does not
    // stop it.
    auto *timer = app.find<PeriodicTimer>("tmrLogTimeOut");
    timer->setInterval(1000);
    timer->setEnabled(true);
    const auto readChargeCurrent = [&] {
        app.board.clearJournal();
        quint16 word = 0;
        // A result of 0 means the read succeeded, in either mode.
        QCOMPARE(app.link.readChargerWord(0x14, word), 0);
        QVERIFY(timer->isTicking());
    };

    app.find<QAction>("mnuApplicationTestMode")->trigger();
    readChargeCurrent();
    // In test mode the charger read is routed as an I2C block read at address 1, with register
    // 0x14 sent as 0x94, which is 0x14 with bit 7 set.
    QCOMPARE(app.trace(), QStringList{"I2C_READ_BLOCK addr=1 reg=0x94 data=00,00 status=0"});

    app.find<QAction>("mnuApplication")->trigger();
    readChargeCurrent();
    // Back in the application, the same read goes out as an SMBus word read of register 0x14 at
    // address 18.
    QCOMPARE(app.trace(), QStringList{"SMB_READ_WORD addr=18 reg=0x14 data=0000 status=0"});
}

// The board picture of the application screen's background sits where the
// test-mode screen has its Trim 2 panel: behind the test-mode screen the
// background is a smooth sky, on the application screen the picture is back.
void tst_TestModeSwitch::noPictureBehindTheTrimPanels()
{
    AppFixture app;
    app.start(true);
    const auto largestStep = [&app] {
        // The background alone, without the screens on it.
        QWidget *central = app.form->centralWidget();
        QImage image(central->size(), QImage::Format_RGB32);
        // DrawWindowBackground without DrawChildren renders the background alone, leaving out the
        // screens and panels.
        central->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        const QGroupBox *frame = nullptr;
        // The Trim 2 group box is found by its title; its rectangle, clipped to the image, is the
        // area examined.
        for (const QGroupBox *box : app.form->findChildren<QGroupBox *>()) {
            if (box->title() == "0x20 Trim 2")
                frame = box;
        }
        const QRect area = QRect(frame->mapTo(central, QPoint(0, 0)), frame->size()) & image.rect();
        int step = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            // Starts one pixel in, so each pixel is compared with its left neighbour.
            for (int x = area.left() + 1; x <= area.right(); ++x) {
                const QColor a = image.pixelColor(x - 1, y);
                const QColor b = image.pixelColor(x, y);
                // Keeps the largest per-channel difference between neighbours: near 0 for a smooth
                // fill, large where a picture has edges.
                step = std::max({step, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                 std::abs(a.blue() - b.blue())});
            }
        }
        return step;
    };
    app.find<QAction>("mnuTestMode")->trigger();
    QVERIFY(testScreenShown(app));
    // At most 2 allows for the gentle steps of a smooth gradient; a step above 20 after the switch
    // back shows the picture has returned.
    QCOMPARE_LE(largestStep(), 2);
    app.find<QAction>("mnuApplication")->trigger();
    QCOMPARE_GT(largestStep(), 20);
}

QTEST_MAIN(tst_TestModeSwitch)
#include "tst_testmodeswitch.moc"
