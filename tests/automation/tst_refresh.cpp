// "Refresh Time (Write)": periodic writes of the four rows, its period field,
// and its exclusion with "Input by File".
#include "common/PeriodicTimer.h"
#include "panels/BitRow.h"
#include "support/PanelProbe.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using Writes = QList<QPair<int, quint16>>;

// Each private slot is a Qt Test function; a slot ending in _data fills the table its namesake
// reads row by row with QFETCH.
class tst_Refresh : public QObject
{
    Q_OBJECT

private slots:
    void tickWritesTheFourRowsInOrder();
    void enterSetsThePeriod_data();
    void enterSetsThePeriod();
    void refreshAndInputFileExcludeEachOther_data();
    void refreshAndInputFileExcludeEachOther();
    void ticksFollowTheBusMode();
};

// The two clicks set bits 11 and 6 of Charge Current, 0x0800 + 0x0040 = 0x0840, which is 2048 + 64
// = 2112, so the typed 300 never reaches the chip; bit 15 of Charge Voltage gives 0x8000 even
// though that toggle is grey.
void tst_Refresh::tickWritesTheFourRowsInOrder()
{
    AppFixture app;
    app.start();
    // What a click leaves in the row is written, not what the field says.
    app.find<QLineEdit>("txtChargeCurrent")->setText("300");
    QTest::mouseClick(PanelProbe::row(app, "chkChargeCurrent").toggle(11), Qt::LeftButton);
    QTest::mouseClick(PanelProbe::row(app, "chkChargeCurrent").toggle(6), Qt::LeftButton);
    QTest::mouseClick(PanelProbe::row(app, "chkChargeVoltage").toggle(15), Qt::LeftButton); // a grey bit
    // Clearing the journal drops whatever the clicks did on the bus, so the comparison below sees
    // only the tick's writes.
    app.board.clearJournal();

    auto *check = app.find<QCheckBox>("chkRefreshTime");
    check->click();
    auto *timer = app.find<PeriodicTimer>("tmrChargerTimeOut");
    QVERIFY(timer->isEnabled());
    QCOMPARE(timer->interval(), 1000);
    // Emitting timeout by hand runs one tick without waiting out the 1000 ms period.
    emit timer->timeout();

    // One tick writes registers 0x12, 0x14, 0x15 and 0x3F in that order, each with the word its
    // row holds; the two untouched rows are written too.
    QCOMPARE(PanelProbe::wordWrites(app), (Writes{{0x12, 0xF902}, {0x14, 0x0840}, {0x15, 0x8000}, {0x3F, 0x1000}}));
    QCOMPARE(app.find<QLineEdit>("txtChargeCurrent")->text(), QString("2112")); // the screen stays as it was
    check->click();
    QVERIFY(!timer->isEnabled());
}

// The field takes seconds and the period is kept in milliseconds; 33 s would be 33000 ms, past the
// 32767 a qint16 holds, so it is refused like the empty field, the period stays at 1000 ms and the
// status bar complains; 0 keeps the timer enabled but not ticking.
void tst_Refresh::enterSetsThePeriod_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("ticking");
    QTest::addColumn<bool>("complaint");
    QTest::newRow("5 seconds") << "5" << 5000 << true << false;
    QTest::newRow("0 stops the writes") << "0" << 0 << false << false;
    QTest::newRow("32 is the longest") << "32" << 32000 << true << false;
    QTest::newRow("33 does not fit") << "33" << 1000 << true << true;
    QTest::newRow("empty") << "" << 1000 << true << true;
}

void tst_Refresh::enterSetsThePeriod()
{
    QFETCH(QString, typed);
    QFETCH(int, period);
    QFETCH(bool, ticking);
    QFETCH(bool, complaint);
    AppFixture app;
    Form2 &form = app.start();
    app.find<QCheckBox>("chkRefreshTime")->click();
    auto *field = app.find<QLineEdit>("txtRefreshTime");
    field->setFocus();
    field->clear();
    // The trailing "x." is typed to show that letters and the dot never enter the field.
    QTest::keyClicks(field, typed + "x.");
    QCOMPARE(field->text(), typed);                   // digits only
    QCOMPARE(form.RefreshIntervalMs(), qint16(1000)); // nothing before Enter
    QTest::keyClick(field, Qt::Key_Return);

    QCOMPARE(int(form.RefreshIntervalMs()), period);
    auto *timer = app.find<PeriodicTimer>("tmrChargerTimeOut");
    QCOMPARE(timer->interval(), period);
    QVERIFY(timer->isEnabled());
    QCOMPARE(timer->isTicking(), ticking);
    // After Enter the focus returns to the Refresh Time box.
    QCOMPARE(QApplication::focusWidget(), app.find<QWidget>("chkRefreshTime"));
    QCOMPARE(!form.statusBar()->currentMessage().isEmpty(), complaint);
}

void tst_Refresh::refreshAndInputFileExcludeEachOther_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("refresh unticks input") << "chkInputFile"
                                           << "chkRefreshTime";
    QTest::newRow("input unticks refresh") << "chkRefreshTime"
                                           << "chkInputFile";
}

// Both orders run: ticking the second box unticks the first and disables its timer, while the log
// timer, started before either, keeps running.
void tst_Refresh::refreshAndInputFileExcludeEachOther()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QHash<QString, QString> timerOf{{"chkRefreshTime", "tmrChargerTimeOut"}, {"chkInputFile", "tmrDataInput"}};
    AppFixture app;
    app.start();
    app.find<QCheckBox>("chkLogTime")->click(); // the log runs beside either
    app.find<QCheckBox>(first)->click();
    app.find<QCheckBox>(second)->click();
    QVERIFY(!app.find<QCheckBox>(first)->isChecked());
    QVERIFY(!app.find<PeriodicTimer>(timerOf[first])->isEnabled());
    QVERIFY(app.find<PeriodicTimer>(timerOf[second])->isEnabled());
    QVERIFY(app.find<PeriodicTimer>("tmrLogTimeOut")->isEnabled());
}

// With the link in test mode and the board's register 0x01 set to 0x8000, one tick gives 16 bus
// records, four attempts for each of the four row writes, all block writes to address 1.
void tst_Refresh::ticksFollowTheBusMode()
{
    AppFixture app;
    app.start();
    app.link.setTestModeActive(true);
    app.board.chip().setRegister(0x01, 0x8000);
    app.find<QCheckBox>("chkRefreshTime")->click();
    emit app.find<PeriodicTimer>("tmrChargerTimeOut")->timeout();
    const QList<BusRecord> writes = app.transactions();
    QCOMPARE(writes.size(), 4 * 4); // the board is not in test mode: every write is retried
    for (const BusRecord &record : writes) {
        QCOMPARE(record.operation, BusOperation::I2CWriteBlock);
        QCOMPARE(record.address, 1);
    }
    QVERIFY(app.messages.shown.isEmpty()); // failed writes go unreported
}

QTEST_MAIN(tst_Refresh)
#include "tst_refresh.moc"
