// The five test and trim register panels: the field and the boxes kept in
// step, Enter, and Read and Write over I2C at device address 1.
#include "support/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

// Qt Test cases that drive the application's five test and trim register panels through AppFixture
// and check what the user sees and what reaches the bus. Each case builds its own fixture and
// starts it with start(true). Most cases then also switch to the test-mode screen and clear the
// records. They find widgets by object name: a frame is "fra", the field "txt", the buttons
// "cmdRead" and "cmdWrite", each followed by the panel's suffix, and the boxes are
// "chk<suffix>_<bit>". The helpers boxes and clickBoxesTo convert between a 16-bit value and the
// sixteen boxes, bit n to box n.
class tst_TestRegisterPanel : public QObject
{
    Q_OBJECT

private slots:
    void startState_data();
    void startState();
    void typingAndLeaving_data();
    void typingAndLeaving();
    void enterMovesTheFocus_data();
    void enterMovesTheFocus();
    void write_data();
    void write();
    void readShowsTheChipsWord();
    void failedTransfersGoToAddressOne();
    void clickRecomputesTheField();
    void captionsShowWholeForEveryPart();
};

namespace {
// In test mode on the test-mode screen, with the window active, and nothing
// recorded yet.
void startOnTestScreen(AppFixture &app)
{
    app.start(true);
    app.find<QAction>("mnuTestMode")->trigger();
    // The focus checks in later tests rely on the window being active, so the wait must succeed
    // before any field is given focus.
    app.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app.form.get()));
    // The journal and the shown messages are cleared after switching screens, so trace and message
    // checks see only what the test itself causes.
    app.board.clearJournal();
    app.messages.shown.clear();
}

// ORs in bit n for each checked box n, so boxes 0 and 15 checked give 0x8001.
quint16 boxes(const AppFixture &app, const QString &suffix)
{
    quint16 value = 0;
    for (int bit = 0; bit < 16; ++bit) {
        if (app.find<QCheckBox>(QString("chk%1_%2").arg(suffix).arg(bit))->isChecked())
            value |= quint16(1u << bit);
    }
    return value;
}

// Clicks only the boxes whose state differs from the wanted bit, so every click is a real toggle
// through the panel's own click handling. Going from 0x8000 to 0x0001 clicks box 0 and box 15.
void clickBoxesTo(AppFixture &app, const QString &suffix, quint16 value)
{
    for (int bit = 0; bit < 16; ++bit) {
        auto *box = app.find<QCheckBox>(QString("chk%1_%2").arg(suffix).arg(bit));
        if (box->isChecked() != bool(value & (1u << bit)))
            box->click();
    }
}

QLineEdit *field(const AppFixture &app, const QString &suffix)
{
    return app.find<QLineEdit>("txt" + suffix);
}
} // namespace

// From 0x04 on, the suffix in the object names and the frame title name different things, so each
// row pins both. Only TestMode0 starts with a value (0x8000, bit 15 set). "<empty>" is the
// expected caption of a box for an unused bit.
void tst_TestRegisterPanel::startState_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("bit15");
    QTest::addColumn<QString>("bit0");
    QTest::newRow("0x01") << "TestMode0"
                          << "0x01 Test Mode 0"
                          << "8000" << 0x8000 << "TMOD_LOCKED[1]"
                          << "TMOD_SBS";
    QTest::newRow("0x02") << "TestMode1"
                          << "0x02 Test Mode 1"
                          << "" << 0 << "<empty>"
                          << "TEST_MUX_OUT[0]";
    QTest::newRow("0x04") << "TestMode2"
                          << "0x04 Trim 0"
                          << "" << 0 << "<empty>"
                          << "TESTID[0]";
    QTest::newRow("0x08") << "Trim0"
                          << "0x08 Trim 1"
                          << "" << 0 << "EN_INSTG2XGAIN"
                          << "EE_HSLAT_EN";
    QTest::newRow("0x20") << "Trim1"
                          << "0x20 Trim 2"
                          << "" << 0 << "<empty>"
                          << "Soft_reset";
}

// This case skips the switch to the test-mode screen, so it checks the panels as start leaves
// them.
void tst_TestRegisterPanel::startState()
{
    QFETCH(QString, suffix);
    QFETCH(QString, frame);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, bit15);
    QFETCH(QString, bit0);
    AppFixture app;
    app.start(true);
    QCOMPARE(app.find<QGroupBox>("fra" + suffix)->title(), frame);
    QCOMPARE(field(app, suffix)->text(), text);
    QCOMPARE(int(boxes(app, suffix)), value);
    QCOMPARE(app.find<QCheckBox>(QString("chk%1_15").arg(suffix))->text(), bit15);
    QCOMPARE(app.find<QCheckBox>(QString("chk%1_0").arg(suffix))->text(), bit0);
    // Read, Write and the field must sit directly in their own panel's frame.
    for (const char *control : {"cmdRead", "cmdWrite", "txt"})
        QCOMPARE(app.find<QWidget>(QLatin1String(control) + suffix)->parentWidget(),
                 app.find<QGroupBox>("fra" + suffix));
    // Starting must record no transaction.
    QVERIFY(app.transactions().isEmpty());
}

// On leaving the field, typed hex is padded to four upper-case digits and other keys are dropped.
// The text is left as typed when its value already equals the boxes ("00ab" over 0x00AB). Pasted
// text is read two characters at a time, each pair by its leading hex digits: "1g2h" gives 01,02,
// so 0102, and "zz12" gives 00,12, so 0012. A paste that leaves the value unchanged keeps its
// text.
void tst_TestRegisterPanel::typingAndLeaving_data()
{
    QTest::addColumn<quint16>("before");
    QTest::addColumn<QString>("typed");  // replaces the field's text, key by key
    QTest::addColumn<QString>("pasted"); // then put in as a paste would
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint16>("after");
    QTest::newRow("8 pads to 0008") << quint16(0) << "8"
                                    << ""
                                    << "0008" << quint16(0x0008);
    QTest::newRow("ab shows upper case") << quint16(0) << "ab"
                                         << ""
                                         << "00AB" << quint16(0x00AB);
    QTest::newRow("00ab over equal boxes stays as typed") << quint16(0x00AB) << "00ab"
                                                          << ""
                                                          << "00ab" << quint16(0x00AB);
    QTest::newRow("empty clears every box") << quint16(0x1234) << "\b"
                                            << ""
                                            << "" << quint16(0);
    QTest::newRow("other keys are dropped") << quint16(0) << "1g-2 z"
                                            << ""
                                            << "0012" << quint16(0x0012);
    QTest::newRow("no more than four digits") << quint16(0) << "12345"
                                              << ""
                                              << "1234" << quint16(0x1234);
    QTest::newRow("pasted pair reads its leading digits") << quint16(0) << "\b"
                                                          << "1g2h"
                                                          << "0102" << quint16(0x0102);
    QTest::newRow("pasted pair without a digit is 0") << quint16(0x1234) << "\b"
                                                      << "zz12"
                                                      << "0012" << quint16(0x0012);
    QTest::newRow("pasted text that changes nothing stays") << quint16(0) << "\b"
                                                            << "x"
                                                            << "000x" << quint16(0);
}

void tst_TestRegisterPanel::typingAndLeaving()
{
    QFETCH(quint16, before);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QFETCH(quint16, after);
    AppFixture app;
    startOnTestScreen(app);
    clickBoxesTo(app, "TestMode1", before);
    QLineEdit *txt = field(app, "TestMode1");
    txt->setFocus();
    // Selecting all first makes the typed keys replace the field's text; "\b" alone then empties
    // it.
    txt->selectAll();
    QTest::keyClicks(txt, typed);
    if (!pasted.isEmpty())
        txt->insert(pasted);
    // Moving the focus to Read is what makes the field count as left.
    app.find<QPushButton>("cmdReadTestMode1")->setFocus(); // leave the field
    QCOMPARE(txt->text(), text);
    QCOMPARE(boxes(app, "TestMode1"), after);
    // Editing the field never touches the bus.
    QVERIFY(app.transactions().isEmpty());
}

void tst_TestRegisterPanel::enterMovesTheFocus_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("text");
    // Return in an empty field moves to Read. With digits it applies them ("c" becomes 000C) and
    // moves to Write.
    QTest::newRow("empty field to Read") << ""
                                         << "cmdReadTrim0"
                                         << "";
    QTest::newRow("digits to Write, applied") << "c"
                                              << "cmdWriteTrim0"
                                              << "000C";
}

void tst_TestRegisterPanel::enterMovesTheFocus()
{
    QFETCH(QString, typed);
    QFETCH(QString, focus);
    QFETCH(QString, text);
    AppFixture app;
    startOnTestScreen(app);
    QLineEdit *txt = field(app, "Trim0");
    txt->setFocus();
    QTest::keyClicks(txt, typed);
    QTest::keyClick(txt, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), app.find<QWidget>(focus));
    QCOMPARE(txt->text(), text);
    QVERIFY(app.transactions().isEmpty());
}

// sent lists the data bytes low first: 0xA55A goes out as 5A,A5. For TestMode0, bit 15 is sent set
// even with every box clear (00,80), and the field then shows 8000. For Trim1, 0x8000 goes out
// just as ticked.
void tst_TestRegisterPanel::write_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("reg");
    QTest::addColumn<quint16>("ticked");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("text");
    QTest::newRow("Test Mode 1 all clear") << "TestMode1" << 0x02 << quint16(0) << "00,00"
                                           << "";
    QTest::newRow("Test Mode 0 all clear keeps the lock bit") << "TestMode0" << 0x01 << quint16(0) << "00,80"
                                                              << "8000";
    QTest::newRow("Test Mode 0 box 0") << "TestMode0" << 0x01 << quint16(0x0001) << "01,80"
                                       << "8001";
    QTest::newRow("Trim 0 from the boxes") << "TestMode2" << 0x04 << quint16(0xA55A) << "5A,A5"
                                           << "A55A";
    QTest::newRow("Trim 2 bit 15 is an ordinary bit") << "Trim1" << 0x20 << quint16(0x8000) << "00,80"
                                                      << "8000";
}

void tst_TestRegisterPanel::write()
{
    QFETCH(QString, suffix);
    QFETCH(int, reg);
    QFETCH(quint16, ticked);
    QFETCH(QString, sent);
    QFETCH(QString, text);
    AppFixture app;
    startOnTestScreen(app);
    clickBoxesTo(app, suffix, ticked);
    app.find<QPushButton>("cmdWrite" + suffix)->click();
    // Exactly one block write at address 1, with the register as two hex digits: 0x04 prints as
    // "04".
    QCOMPARE(
        app.trace(),
        QStringList(QString("I2C_WRITE_BLOCK addr=1 reg=0x%1 data=%2 status=0").arg(reg, 2, 16, QChar('0')).arg(sent)));
    QCOMPARE(field(app, suffix)->text(), text);
    // After the write, the field, the boxes and the chip's register all hold the field's hex
    // value. An empty field parses as 0.
    QCOMPARE(boxes(app, suffix), quint16(text.toUInt(nullptr, 16)));
    QCOMPARE(app.board.chip().registerValue(quint8(reg)), quint16(text.toUInt(nullptr, 16)));
    QVERIFY(app.messages.shown.isEmpty());
}

void tst_TestRegisterPanel::readShowsTheChipsWord()
{
    AppFixture app;
    startOnTestScreen(app);
    app.board.chip().setRegister(0x20, 0x1234);
    app.find<QPushButton>("cmdReadTrim1")->click();
    // The read of register 0x20 is traced as reg=0xA0, and the word comes back low byte first:
    // 34,12.
    QCOMPARE(app.trace(), QStringList{"I2C_READ_BLOCK addr=1 reg=0xA0 data=34,12 status=0"});
    QCOMPARE(field(app, "Trim1")->text(), QString("1234"));
    // 0x1234 has bits 12, 9, 5, 4 and 2 set.
    QCOMPARE(boxes(app, "Trim1"), quint16(1u << 2 | 1u << 4 | 1u << 5 | 1u << 9 | 1u << 12));
}

// Outside test mode the chip does not answer at 1; the panels go there all the
// same. A failed write is reported in a box, once; a failed read in the status
// bar, leaving the field and the boxes as they were for the next Write.
void tst_TestRegisterPanel::failedTransfersGoToAddressOne()
{
    AppFixture app;
    app.start(true);
    clickBoxesTo(app, "TestMode1", 0x0F0F);
    app.find<QPushButton>("cmdWriteTestMode1")->click();
    // The write is tried Communication::Attempts times, each with status=2.
    QCOMPARE(app.trace(), QStringList(Communication::Attempts, "I2C_WRITE_BLOCK addr=1 reg=0x02 data=0F,0F status=2"));
    QCOMPARE(app.messages.shown.size(), 1);
    QCOMPARE(app.messages.shown[0].text, QString("Write ERROR"));
    QCOMPARE(app.messages.shown[0].title, QString("mz510x"));
    QCOMPARE(app.messages.shown[0].icon, MessageService::Icon::None);
    QCOMPARE(field(app, "TestMode1")->text(), QString("0F0F"));
    QCOMPARE(app.link.targetAddress(), qint16(1));

    // The journal is cleared so only the read's attempts are compared.
    app.board.clearJournal();
    app.find<QPushButton>("cmdReadTestMode1")->click();
    QCOMPARE(app.trace(), QStringList(Communication::Attempts, "I2C_READ_BLOCK addr=1 reg=0x82 status=2"));
    // Still one message: the failed read adds none.
    QCOMPARE(app.messages.shown.size(), 1);
    QCOMPARE(field(app, "TestMode1")->text(), QString("0F0F"));
    QCOMPARE(boxes(app, "TestMode1"), quint16(0x0F0F));
    QCOMPARE(app.form->statusBar()->currentMessage(), QString("Read ERROR: 0x02 Test Mode 1 (no acknowledge)"));
    QCOMPARE(app.link.targetAddress(), qint16(1));
}

void tst_TestRegisterPanel::clickRecomputesTheField()
{
    AppFixture app;
    startOnTestScreen(app);
    // The field starts at 8000. Box 4 adds 0x0010 to give 8010. Unticking box 15 then leaves 0010,
    // so by hand the lock bit can be cleared in the field.
    QTest::mouseClick(app.find<QCheckBox>("chkTestMode0_4"), Qt::LeftButton);
    QCOMPARE(field(app, "TestMode0")->text(), QString("8010"));
    QTest::mouseClick(app.find<QCheckBox>("chkTestMode0_15"), Qt::LeftButton);
    QCOMPARE(field(app, "TestMode0")->text(), QString("0010"));
    QVERIFY(app.transactions().isEmpty());
}

// The frames are narrow for the fonts of this platform; no bit name may be cut.
void tst_TestRegisterPanel::captionsShowWholeForEveryPart()
{
    AppFixture app;
    Form2 &form = app.start(true);
    // For each of parts 0 to 7, the part is selected and then ChangePartNumber applies it. Every
    // box in every frame on the test-mode page must be at least as wide as its size hint and end
    // inside its frame. A failure names the box.
    for (qint16 part = 0; part < 8; ++part) {
        form.setSelectedPart(part);
        form.ChangePartNumber();
        for (const QGroupBox *frame : app.find<QWidget>("picTestMode")->findChildren<QGroupBox *>()) {
            for (const QCheckBox *box : frame->findChildren<QCheckBox *>()) {
                QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->objectName()));
                QVERIFY2(box->geometry().right() < frame->width(), qPrintable(box->objectName()));
            }
        }
    }
}

QTEST_MAIN(tst_TestRegisterPanel)
#include "tst_testregisterpanel.moc"
