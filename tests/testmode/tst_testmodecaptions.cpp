// Bit names of the test-mode screen that follow the selected part.
#include "support/AppFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

class tst_TestModeCaptions : public QObject
{
    Q_OBJECT

private slots:
    void captionsFollowThePart_data();
    void captionsFollowThePart();
    void samePartAgainLeavesTheCaptionsAlone();
};

namespace {
// Captions of Trim 0 bits 15 down to 6, in the order the data rows list them.
QStringList trimHighCaptions(const AppFixture &app)
{
    QStringList captions;
    for (int bit = 15; bit >= 6; --bit)
        captions << app.find<QCheckBox>(QString("chkTrim0_%1").arg(bit))->text();
    return captions;
}

// Bits 5 down to 0, which the test expects to stay as they were at start-up, whatever part is
// chosen.
QStringList trimLowCaptions(const AppFixture &app)
{
    QStringList captions;
    for (int bit = 5; bit >= 0; --bit)
        captions << app.find<QCheckBox>(QString("chkTrim0_%1").arg(bit))->text();
    return captions;
}
} // namespace

void tst_TestModeCaptions::captionsFollowThePart_data()
{
    QTest::addColumn<QList<int>>("parts");
    QTest::addColumn<QString>("testMode0Bit1");
    QTest::addColumn<QStringList>("trimHigh"); // bits 15 down to 6

    // start lists the start-up captions. It differs from setX, the set for part 0, in its last two
    // entries, so selecting part 0 still changes captions.
    const QStringList start{"EN_INSTG2XGAIN", "EN_ACDRVOK",   "EN_INTSPUP",     "ILIMEN_CE", "EAOADJ_SET",
                            "EE_EAOADJ_EN",   "EE_ENZ_TURBO", "ENZ_BSTFIXRAMP", "EN_5104",   "BST_HSSYNC"};
    const QStringList setX{"EN_INSTG2XGAIN", "EN_ACDRVOK",   "EN_INTSPUP",     "ILIMEN_CE", "EAOADJ_SET",
                           "EE_EAOADJ_EN",   "EE_ENZ_TURBO", "ENZ_BSTFIXRAMP", "EN5104",    "BST_HSYSYNC"};
    const QStringList setY{
        "SPARE",      "EN_ACDRVOK",       "SPARE",         "SPARE", "EAOADJ_SET", "EAOADJ_EN", "EE_ENZ_TURBO",
        "PWMZ_NODLY", "BST_EXIT_10/5MSZ", "ENZ_BSTFIXRAMP"};
    const QStringList setZ{"SET_TSHUT<1>", "SET_TSHUT<0>", "EE_ENZ_TURBO",   "ENZ_VDSLATCH", "EN_TGRADCOMP",
                           "EN_INTLOGIC",  "EN5120",       "EN_INSTG2XGAIN", "PWMZ_NODLY",   "ENZ_BSTFIXRAMP"};
    QTest::newRow("start-up") << QList<int>{} << "SPARE" << start;
    QTest::newRow("part 0 after start-up") << QList<int>{0} << "SPARE" << setX;
    QTest::newRow("part 1") << QList<int>{1} << "SPARE" << setY;
    QTest::newRow("part 2") << QList<int>{2} << "DISABLE_TSHUT" << setZ;
    // Once part 2 has set DISABLE_TSHUT on bit 1 of Test Mode 0, it stays after part 0, while the
    // Trim 0 captions switch back to setX.
    QTest::newRow("parts 2 then 0 keep DISABLE_TSHUT") << QList<int>{2, 0} << "DISABLE_TSHUT" << setX;
    // The last part decides the Trim 0 set: 6 gives setZ here, and 5 gives setX in the next row.
    QTest::newRow("parts 4, 7, 6") << QList<int>{4, 7, 6} << "DISABLE_TSHUT" << setZ;
    QTest::newRow("parts 3 and 5") << QList<int>{3, 5} << "SPARE" << setX;
}

// On the application screen, with ticks on the Trim 1 panel that no caption
// change may touch.
void tst_TestModeCaptions::captionsFollowThePart()
{
    QFETCH(QList<int>, parts);
    QFETCH(QString, testMode0Bit1);
    QFETCH(QStringList, trimHigh);
    AppFixture app;
    Form2 &form = app.start(true);
    // Ticking bits 15 and 7 makes the Trim 0 word 0x8000 + 0x0080 = 0x8080. It is checked below to
    // prove that caption changes leave the ticks and the word alone.
    app.find<QCheckBox>("chkTrim0_15")->click();
    app.find<QCheckBox>("chkTrim0_7")->click();
    const QStringList lowBefore = trimLowCaptions(app);

    for (int part : parts) {
        // Each part is selected and then applied, in the row's order.
        form.setSelectedPart(qint16(part));
        form.ChangePartNumber();
    }

    QCOMPARE(app.find<QCheckBox>("chkTestMode0_1")->text(), testMode0Bit1);
    QCOMPARE(trimHighCaptions(app), trimHigh);
    QCOMPARE(trimLowCaptions(app), lowBefore);
    QCOMPARE(app.find<QLineEdit>("txtTrim0")->text(), QString("8080"));
    QVERIFY(app.find<QCheckBox>("chkTrim0_15")->isChecked());
    QVERIFY(app.find<QCheckBox>("chkTrim0_7")->isChecked());
    // Test Mode 0 bit 15 must still be ticked and bit 1 unticked after the caption changes.
    QVERIFY(app.find<QCheckBox>("chkTestMode0_15")->isChecked());
    QVERIFY(!app.find<QCheckBox>("chkTestMode0_1")->isChecked());
    // Changing captions sends nothing to the chip.
    QVERIFY(app.transactions().isEmpty());
}

// Every Charge Option change dresses the window for the part again (an
// input-file tick does, every period): the same captions are not fitted anew.
void tst_TestModeCaptions::samePartAgainLeavesTheCaptionsAlone()
{
    AppFixture app;
    Form2 &form = app.start(true);
    form.setSelectedPart(5);
    form.ChangePartNumber();
    // Counts font changes on every check box of the test-mode screen; the filter returns false, so
    // the events still reach the boxes.
    struct FontChanges : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // A bool adds as 0 or 1.
            count += event->type() == QEvent::FontChange;
            return false;
        }
    } changes;
    for (QCheckBox *box : app.find<QWidget>("picTestMode")->findChildren<QCheckBox *>())
        box->installEventFilter(&changes);
    const QString trim1Top = app.find<QCheckBox>("chkTrim1_15")->text();
    // Applying part 5 a second time must cause no font change and must keep the Trim 1 caption.
    form.ChangePartNumber();
    QCOMPARE(changes.count, 0);
    QCOMPARE(app.find<QCheckBox>("chkTrim1_15")->text(), trim1Top);
}

QTEST_MAIN(tst_TestModeCaptions)
#include "tst_testmodecaptions.moc"
