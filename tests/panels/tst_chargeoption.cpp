// The Charge Option register on the application screen, against the simulated board.
#include "panels/BitRow.h"
#include "panels/PanelState.h"
#include "support/PanelProbe.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

class tst_ChargeOption : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void read();
    void failedReadChangesNothing();
    void clickBit0();
    void greyBitClickedUnderPart1();
    void write_data();
    void write();
    void keyFilter();
};

namespace {
QLineEdit *hexField(AppFixture &app)
{
    // Fields and rows are looked up by object name on each call.
    return app.find<QLineEdit>("txtChargeOption");
}

BitRow &chargeOption(AppFixture &app)
{
    return PanelProbe::row(app, "chkChargeOption");
}
} // namespace

void tst_ChargeOption::startState()
{
    AppFixture app;
    app.start();
    // At start, the field and the row both show 0xF902.
    QCOMPARE(hexField(app)->text(), QString("F902"));
    QCOMPARE(hexField(app)->maxLength(), 4);
    QCOMPARE(PanelProbe::captions(chargeOption(app)), QString("1111100100000010"));
    for (int bit = 0; bit < 16; ++bit)
        QCOMPARE(chargeOption(app).colour(bit), Word::bitOf(0xF902, bit) ? BitRow::Green : BitRow::Red);
    // Each toggle carries its own bit's description as a tooltip.
    QCOMPARE(chargeOption(app).toggle(0)->toolTip(), QString("Charge Inhibit 0: Enable Charge; 1: Inhibit Charge"));
    QCOMPARE(chargeOption(app).toggle(7)->toolTip(), QString("IFAULT_LO 0: 135mV; 1: 230mV;"));
}

void tst_ChargeOption::read()
{
    AppFixture app;
    app.start();
    // The read button fetches register 0x12 from the simulated chip, and it reads only that
    // register once.
    app.board.chip().setRegister(0x12, 0x1234);
    app.find<QPushButton>("cmdReadChargeOption")->click();
    QCOMPARE(hexField(app)->text(), QString("1234"));
    QCOMPARE(PanelProbe::captions(chargeOption(app)), QString("0001001000110100"));
    for (int bit = 0; bit < 16; ++bit)
        QCOMPARE(chargeOption(app).colour(bit), Word::bitOf(0x1234, bit) ? BitRow::Green : BitRow::Red);
    QCOMPARE(PanelProbe::wordReads(app), QList<int>{0x12});
    // After the read, SuppressBitEvents must be false again so that later clicks on the row take
    // effect.
    QVERIFY(!app.form->panelState().SuppressBitEvents);
}

void tst_ChargeOption::failedReadChangesNothing()
{
    AppFixture app;
    app.start();
    // Failing as many transactions as there are attempts makes the one read fail as a whole.
    app.board.chip().failNext(Communication::Attempts);
    app.find<QPushButton>("cmdReadChargeOption")->click();
    QCOMPARE(app.messages.shown.size(), 1);
    QCOMPARE(app.messages.shown.first().text, QString("Read ERROR"));
    // A failed read leaves both the field and the row at their start value.
    QCOMPARE(hexField(app)->text(), QString("F902"));
    QCOMPARE(chargeOption(app).RowValue(), quint16(0xF902));
    QVERIFY(!app.form->panelState().SuppressBitEvents);
}

void tst_ChargeOption::clickBit0()
{
    AppFixture app;
    app.start();
    app.find<QPushButton>("chkChargeOption_0")->click();
    // Clicking bit 0 turns 0xF902 into 0xF903. The field follows the row, and nothing goes out on
    // the bus.
    QCOMPARE(hexField(app)->text(), QString("F903"));
    QCOMPARE(chargeOption(app).colour(0), BitRow::Green);
    QVERIFY(app.transactions().isEmpty());
}

void tst_ChargeOption::greyBitClickedUnderPart1()
{
    AppFixture app;
    app.start();
    app.find<QRadioButton>("optPartNumber_1")->click();
    // Part 1 marks bit 4 as not in use.
    QCOMPARE(chargeOption(app).colour(4), BitRow::Grey);
    app.find<QPushButton>("chkChargeOption_4")->click();
    // A grey bit still toggles: 0xF902 | 0x0010 = 0xF912.
    QCOMPARE(hexField(app)->text(), QString("F912"));
    QCOMPARE(chargeOption(app).toggle(4)->text(), QString("1"));
    QCOMPARE(chargeOption(app).colour(4), BitRow::Grey);
    QCOMPARE(chargeOption(app).toggle(4)->toolTip(), QString("Not In Use"));

    // Written with the rest of the register.
    app.find<QPushButton>("cmdWriteChargeOption")->click();
    // The write sends the whole word, grey bit included, to register 0x12.
    QCOMPARE(PanelProbe::wordWrites(app), (QList<QPair<int, quint16>>{{0x12, 0xF912}}));
    QCOMPARE(chargeOption(app).colour(4), BitRow::Grey);
}

void tst_ChargeOption::write_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("word"); // -1: nothing sent
    QTest::newRow("f9 padded") << "f9"
                               << "00f9" << 0x00F9;
    QTest::newRow("2 padded") << "2"
                              << "0002" << 0x0002;
    QTest::newRow("four digits") << "aBcD"
                                 << "aBcD" << 0xABCD;
    // An empty field sends nothing and shows no refusal, because refused requires typed text.
    QTest::newRow("empty") << ""
                           << "" << -1;
    // setText bypasses the key filter, so "12G" reaches the write, which refuses it with a status
    // message.
    QTest::newRow("pasted non-hex") << "12G"
                                    << "12G" << -1;
}

void tst_ChargeOption::write()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, word);
    AppFixture app;
    app.start();
    hexField(app)->setText(typed);
    app.find<QPushButton>("cmdWriteChargeOption")->click();
    QCOMPARE(hexField(app)->text(), shown);
    QList<QPair<int, quint16>> sent;
    if (word >= 0)
        sent.append({0x12, quint16(word)});
    QCOMPARE(PanelProbe::wordWrites(app), sent);
    // On a refusal the row keeps 0xF902; on success it follows the written word.
    const quint16 rowWord = word >= 0 ? quint16(word) : quint16(0xF902);
    QCOMPARE(chargeOption(app).RowValue(), rowWord);
    for (int bit = 0; bit < 16; ++bit)
        QCOMPARE(chargeOption(app).colour(bit), Word::bitOf(rowWord, bit) ? BitRow::Green : BitRow::Red);
    const bool refused = word < 0 && !typed.isEmpty();
    QCOMPARE(app.form->statusBar()->currentMessage().contains("not a hexadecimal number"), refused);
    QVERIFY(!app.form->panelState().SuppressBitEvents);
}

void tst_ChargeOption::keyFilter()
{
    AppFixture app;
    app.start();
    hexField(app)->clear();
    // The filter drops g, x, - and the return key, and keeps the hex digits 1, a and F.
    QTest::keyClicks(hexField(app), "g1x-a\rF");
    QCOMPARE(hexField(app)->text(), QString("1aF"));
    QTest::keyClick(hexField(app), Qt::Key_Backspace);
    QCOMPARE(hexField(app)->text(), QString("1a"));
    QVERIFY(app.transactions().isEmpty());
}

QTEST_MAIN(tst_ChargeOption)
#include "tst_chargeoption.moc"
