// Failures are told: failed writes and reads in the status bar, lasting
// conditions in a field of their own, every message in the Messages window,
// and no hourglass over a message box.
#include "app/frmMessages.h"
#include "common/PeriodicTimer.h"
#include "support/AppFixture.h"
#include "support/FakeAdapterMonitor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>

// Each test builds its own AppFixture, starts it, makes the fake board's chip fail or unplug, then
// clicks a button or emits a timer's timeout by hand, and reads back where the failure was told.
// There are four places: the status bar's current message, the lblCondition label for lasting
// conditions, the frmMessages history, and the fixture's record of message boxes shown. The three
// helpers below read the first three. Emitting timeout() runs one service tick at once, without
// waiting for the timer, so each check follows straight after the tick it is about.
class tst_ToldFailures : public QObject
{
    Q_OBJECT

private slots:
    void failedWriteNamesTheRegister_data();
    void failedWriteNamesTheRegister();
    void failedServiceWriteNamesTheRegister_data();
    void failedServiceWriteNamesTheRegister();
    void noHourglassOverAMessageBox_data();
    void noHourglassOverAMessageBox();
    void everyMessageGoesToTheMessagesWindow();
    void conditionStaysUntilItClears();
    void adapterLossIsToldAgainAfterARecovery();
};

namespace {
QString status(const AppFixture &app)
{
    return app.form->statusBar()->currentMessage();
}

QLabel *condition(const AppFixture &app)
{
    return app.find<QLabel>("lblCondition");
}

QString history(const AppFixture &app)
{
    return app.find<frmMessages>("frmMessages")->text();
}
} // namespace

// Each write button is paired with the register name and address that the status message must
// begin with.
void tst_ToldFailures::failedWriteNamesTheRegister_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("frame");
    QTest::newRow("Charge Option") << "cmdWriteChargeOption"
                                   << "Charge Option (Addr 0x12)";
    QTest::newRow("Charge Current") << "cmdWriteChargeCurrent"
                                    << "Charge Current (Addr 0x14)";
    QTest::newRow("Charge Voltage") << "cmdWriteChargeVoltage"
                                    << "Charge Voltage (Addr 0x15)";
    QTest::newRow("Input Current") << "cmdWriteInputCurrent"
                                   << "Input Current (Addr 0x3F)";
}

void tst_ToldFailures::failedWriteNamesTheRegister()
{
    QFETCH(QString, button);
    QFETCH(QString, frame);
    AppFixture app;
    app.start();
    // Failing the next Communication::Attempts transfers uses up every try of one write, so the
    // click ends in a write error.
    app.board.chip().failNext(Communication::Attempts);
    app.find<QPushButton>(button)->click();
    QCOMPARE(status(app), frame + ": Write ERROR (no acknowledge): the chip may not hold what the panel shows.");
    // A failed write is told in the status bar and the history only, never in a box.
    QVERIFY(app.messages.shown.isEmpty()); // no new box
    QVERIFY(history(app).contains(frame + ": Write ERROR"));

    // The failures are used up, so this write goes through; the status keeps the earlier error
    // instead of being overwritten.
    app.find<QPushButton>(button)->click(); // a write that goes through says nothing new
    QCOMPARE(status(app), frame + ": Write ERROR (no acknowledge): the chip may not hold what the panel shows.");
}

void tst_ToldFailures::failedServiceWriteNamesTheRegister_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("timer");
    QTest::addColumn<QString>("service");
    QTest::newRow("refresh") << "chkRefreshTime"
                             << "tmrChargerTimeOut"
                             << "Refresh";
    QTest::newRow("input file") << "chkInputFile"
                                << "tmrDataInput"
                                << "Input by File";
}

void tst_ToldFailures::failedServiceWriteNamesTheRegister()
{
    QFETCH(QString, box);
    QFETCH(QString, timer);
    QFETCH(QString, service);
    AppFixture app;
    app.start();
    // The file holds valid items, so the Input by File service has values to write; the Refresh
    // service does not read it.
    QFile file(QDir(app.workFolder.path()).filePath("mz5101InputData.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("F902,2048,16800,4096");
    file.close();
    app.find<QCheckBox>(box)->click();
    // The first register fails, then the adapter goes after two transfers.
    app.board.chip().failNext(Communication::Attempts);
    emit app.find<PeriodicTimer>(timer)->timeout();
    QCOMPARE(status(app), service + ": writing failed: Charge Option (Addr 0x12) (no acknowledge)");
    // The first two transfers of this tick (Charge Option and Charge Current) go through, and the
    // last two fail; the status lists only the failed registers, joined by commas.
    app.board.chip().unplugAfter(2);
    emit app.find<PeriodicTimer>(timer)->timeout();
    QCOMPARE(status(app), service + ": writing failed: Charge Voltage (Addr 0x15) (adapter unplugged), Input Current "
                                    "(Addr 0x3F) (adapter unplugged)");
}

void tst_ToldFailures::noHourglassOverAMessageBox_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Charge Option") << "cmdReadChargeOption";
    QTest::newRow("Charge Current") << "cmdReadChargeCurrent";
    QTest::newRow("IDs") << "cmdReadId";
}

void tst_ToldFailures::noHourglassOverAMessageBox()
{
    QFETCH(QString, button);
    AppFixture app;
    app.start();
    bool hourglass = true;
    // This hook runs while the box is open, so it records whether an override cursor was set at
    // that moment rather than afterwards.
    app.messages.whileShown = [&] { hourglass = QApplication::overrideCursor() != nullptr; };
    app.board.chip().failNext(Communication::Attempts);
    app.find<QPushButton>(button)->click();
    QCOMPARE(app.messages.shown.size(), 1);
    QCOMPARE(app.messages.shown[0].text, QString("Read ERROR"));
    QVERIFY(!hourglass);
    QVERIFY(!QApplication::overrideCursor());
}

void tst_ToldFailures::everyMessageGoesToTheMessagesWindow()
{
    AppFixture app;
    app.start(true);
    // A fixed clock makes the history's timestamps exact; each advance(1000) below moves them on
    // by one second.
    app.clock.setNow(QDateTime(QDate(2024, 1, 31), QTime(9, 30, 5)));
    app.board.chip().failNext(Communication::Attempts);
    app.find<QPushButton>("cmdReadChargeCurrent")->click(); // a box
    auto *period = app.find<QLineEdit>("txtLogTime");
    // 1 << 20 is 1048576 characters; the status quotes only the first 40 of them, followed by
    // "...", and stays under 200 characters.
    period->setText(QString(1 << 20, '7')); // a pasted megabyte
    QTest::keyClick(period, Qt::Key_Return);
    QVERIFY(status(app).startsWith("\"" + QString(40, '7') + "...\" is not a period"));
    QVERIFY2(status(app).size() < 200, qPrintable(status(app).left(300)));

    // A message repeated every period takes one line, before the window is
    // first opened as after.
    app.clock.advance(1000);
    QTest::keyClick(period, Qt::Key_Return);
    auto *window = app.find<frmMessages>("frmMessages");
    QVERIFY(!window->isVisible());
    // The history is taken before the window is first opened, so the comparison shows that
    // messages are kept while it is closed.
    const QString shownLater = history(app);
    app.find<QAction>("mnuMessages")->trigger();
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    auto *view = app.find<QPlainTextEdit>("txtMessages");
    QVERIFY(view->isReadOnly());
    QVERIFY(view->textInteractionFlags() & Qt::TextSelectableByMouse);
    QCOMPARE(view->toPlainText(), shownLater);
    const QStringList lines = history(app).split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QString("2024-01-31 09:30:05  Read ERROR"));
    // The folded line carries the time of the latest repetition, 09:30:06, and the count of
    // repetitions, including the first.
    QCOMPARE(lines[1], "2024-01-31 09:30:06  " + status(app) + " (2 times)");

    app.clock.advance(1000);
    QTest::keyClick(period, Qt::Key_Return);
    QCOMPARE(view->toPlainText().split('\n').size(), 2);
    QVERIFY(view->toPlainText().endsWith("2024-01-31 09:30:07  " + status(app) + " (3 times)"));
}

void tst_ToldFailures::conditionStaysUntilItClears()
{
    AppFixture app;
    app.start();
    // No input file exists in the work folder yet, so the tick cannot read one and sets the
    // condition.
    app.find<QCheckBox>("chkInputFile")->click(); // no input file
    emit app.find<PeriodicTimer>("tmrDataInput")->timeout();
    QVERIFY(condition(app)->isVisible());
    QVERIFY(condition(app)->text().startsWith("Input by File: cannot read "));
    const QString said = status(app);

    // Moving over a menu sends empty status tips: nothing is wiped.
    QStatusTipEvent tip{QString()};
    QApplication::sendEvent(app.form.get(), &tip);
    QCOMPARE(status(app), said);
    QVERIFY(condition(app)->isVisible());

    // Once a readable file is in place, the next tick clears the condition.
    QFile file(QDir(app.workFolder.path()).filePath("mz5101InputData.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("F902,2048,16800,4096");
    file.close();
    emit app.find<PeriodicTimer>("tmrDataInput")->timeout();
    QVERIFY(!condition(app)->isVisible());
}

void tst_ToldFailures::adapterLossIsToldAgainAfterARecovery()
{
    AppFixture app;
    FakeAdapterMonitor monitor;
    // These identity fields are what the condition text names when the adapter is gone.
    monitor.identity = UsbIdentity{"10c4", "ea90", "0001A2B3", "1-2"};
    app.monitor = &monitor;
    app.start();
    const QString gone = "Adapter unplugged: waiting for it (USB 10c4:ea90 serial 0001A2B3 at port 1-2).";
    // Two loss episodes check that a second loss is told again after a recovery, instead of being
    // taken as a repeat of the first.
    for (int episode = 1; episode <= 2; ++episode) {
        app.board.chip().unplugAfter(0);
        app.find<QPushButton>("cmdReadChargeCurrent")->click();
        // Both reads fail while the adapter is gone, yet the history gains only one line per
        // episode, so its count equals the episode number.
        app.find<QPushButton>("cmdReadChargeVoltage")->click();
        QVERIFY(condition(app)->isVisible());
        QCOMPARE(condition(app)->text(), gone);
        QCOMPARE(history(app).count(gone), episode);

        app.board.chip().replug(); // plugged in again, and udev says so
        // Only after the monitor reports a device with the same identity does the next read clear
        // the condition and say so.
        emit monitor.added({"SIM mz5101 evaluation board", monitor.identity});
        app.find<QPushButton>("cmdReadChargeCurrent")->click();
        QVERIFY(!condition(app)->isVisible());
        QCOMPARE(status(app), QString("The adapter answers again."));
    }
}

QTEST_MAIN(tst_ToldFailures)
#include "tst_toldfailures.moc"
