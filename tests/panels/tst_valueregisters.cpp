// Charge Current, Charge Voltage and Input Current on the application screen,
// against the simulated board.
#include "panels/BitRow.h"
#include "panels/PanelState.h"
#include "support/PanelProbe.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

// Each test slot builds and starts its own AppFixture, so no screen or board state carries over
// from one slot to the next. Each slot ending in _data feeds its rows to the slot of the same name
// without it.
class tst_ValueRegisters : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void write_data();
    void write();
    void writeNotANumberSendsNothing();
    void readShowsInactiveBits_data();
    void readShowsInactiveBits();
    void failedReadKeepsOrHidesTheWarning_data();
    void failedReadKeepsOrHidesTheWarning();
    void roundTripKeepsTheChipsBits_data();
    void roundTripKeepsTheChipsBits();
    void keysAndClicks();
};

namespace {
// Object names of one register's widgets: its bit row, its decimal field, its Read and Write
// buttons and its range warning label.
struct Names
{
    QString row, field, read, write, warning;
};

Names namesOf(const QString &reg)
{
    // Charge Current's warning label ends in capital "OL" and the other two end in "Ol", so
    // lookups must use that exact spelling; for example, "ChargeVoltage" gives
    // "lblChargeVoltageOl".
    const QString warning = reg == "ChargeCurrent" ? "lbl" + reg + "OL" : "lbl" + reg + "Ol";
    return {"chk" + reg, "txt" + reg, "cmdRead" + reg, "cmdWrite" + reg, warning};
}

// The command byte the probe records with each word read or write. Any name other than the first
// two maps to 0x3F, Input Current included.
int commandOf(const QString &reg)
{
    return reg == "ChargeCurrent" ? 0x14 : reg == "ChargeVoltage" ? 0x15 : 0x3F;
}
} // namespace

void tst_ValueRegisters::startState()
{
    AppFixture app;
    app.start();
    // Captions list the bits from bit 15 down to bit 0. So Input Current's start value 4096
    // (0x1000, bit 12 alone) shows as a 1 fourth from the left.
    QCOMPARE(PanelProbe::captions(PanelProbe::row(app, "chkChargeCurrent")), QString("0000000000000000"));
    QCOMPARE(PanelProbe::captions(PanelProbe::row(app, "chkInputCurrent")), QString("0001000000000000"));
    const BitRow &input = PanelProbe::row(app, "chkInputCurrent");
    // In Input Current's row, bit 12 is set and green. Bit 11 is clear but inside bits 7 to 12,
    // which the chip keeps, and is red. Bit 13 is outside them and grey.
    QCOMPARE(input.colour(12), BitRow::Green);
    QCOMPARE(input.colour(11), BitRow::Red);
    QCOMPARE(input.colour(13), BitRow::Grey);
    QCOMPARE(input.toggle(6)->toolTip(), QString("Not used"));
    // 128 is bit 7's weight, and bits 7 to 12 add up to the 8064 maximum used in write_data.
    QCOMPARE(input.toggle(7)->toolTip(), QString("1=128mA"));
    QCOMPARE(PanelProbe::row(app, "chkChargeVoltage").toggle(14)->toolTip(), QString("1=16384mV"));
    QCOMPARE(app.find<QLineEdit>("txtInputCurrent")->text(), QString("4096"));
    QCOMPARE(app.find<QLineEdit>("txtChargeVoltage")->maxLength(), 5);
    QVERIFY(!app.find<QLabel>("lblChargeCurrentOL")->isVisible());
}

void tst_ValueRegisters::write_data()
{
    QTest::addColumn<QString>("reg");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning"); // empty: hidden
    QTest::addColumn<int>("word");        // -1: nothing sent
    // The Charge Current minimum text, shared by several rows; the label must match it exactly,
    // spacing included.
    const QString ccMin = "Set to  128 mA Minimum";
    // Out-of-range values are still sent as typed, with a warning. 100 (0x64, bits 6, 5 and 2)
    // goes out unchanged even though the chip keeps only bit 6.
    QTest::newRow("CC 100 below, inactive bits on") << "ChargeCurrent"
                                                    << "100" << ccMin << 0x0064;
    QTest::newRow("CC 128 minimum") << "ChargeCurrent"
                                    << "128"
                                    << "" << 128;
    QTest::newRow("CC 127") << "ChargeCurrent"
                            << "127" << ccMin << 127;
    QTest::newRow("CC 8128 maximum") << "ChargeCurrent"
                                     << "8128"
                                     << "" << 8128;
    QTest::newRow("CC 8129") << "ChargeCurrent"
                             << "8129"
                             << "Set to 8.128 A Maxmum" << 8129;
    QTest::newRow("CC 0") << "ChargeCurrent"
                          << "0" << ccMin << 0;
    QTest::newRow("CC 00064 leading zeros") << "ChargeCurrent"
                                            << "00064" << ccMin << 64;
    // 99999 does not fit in 16 bits, so the word sent is 0xFFFF and the maximum warning shows.
    QTest::newRow("CC 99999 all on") << "ChargeCurrent"
                                     << "99999"
                                     << "Set to 8.128 A Maxmum" << 0xFFFF;
    // An empty field sends nothing and shows no warning.
    QTest::newRow("CC empty") << "ChargeCurrent"
                              << ""
                              << "" << -1;
    QTest::newRow("CV 19200 maximum") << "ChargeVoltage"
                                      << "19200"
                                      << "" << 19200;
    QTest::newRow("CV 19201") << "ChargeVoltage"
                              << "19201"
                              << "Set to 19.200 V Maxmum" << 19201;
    QTest::newRow("CV 1024 minimum") << "ChargeVoltage"
                                     << "1024"
                                     << "" << 1024;
    QTest::newRow("CV 1023") << "ChargeVoltage"
                             << "1023"
                             << "Set to 1.024 V Minimum" << 1023;
    QTest::newRow("IC 8064 maximum") << "InputCurrent"
                                     << "8064"
                                     << "" << 8064;
    QTest::newRow("IC 8065") << "InputCurrent"
                             << "8065"
                             << "Set to 8.064 A Maxmum" << 8065;
    QTest::newRow("IC 128 minimum") << "InputCurrent"
                                    << "128"
                                    << "" << 128;
    QTest::newRow("IC 127") << "InputCurrent"
                            << "127"
                            << "Set to  128 mA Minimum" << 127;
}

void tst_ValueRegisters::write()
{
    QFETCH(QString, reg);
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    QFETCH(int, word);
    AppFixture app;
    app.start();
    const Names names = namesOf(reg);
    auto *field = app.find<QLineEdit>(names.field);
    // The field starts with the register's start value (4096 for Input Current) and keyClicks
    // appends to it, so the field is cleared first.
    field->clear();
    QTest::keyClicks(field, typed);
    app.find<QPushButton>(names.write)->click();

    auto *label = app.find<QLabel>(names.warning);
    QCOMPARE(label->isVisible(), !warning.isEmpty());
    if (!warning.isEmpty())
        QCOMPARE(label->text(), warning);
    // The field keeps the text as typed, even after an out-of-range or oversize value has been
    // sent.
    QCOMPARE(field->text(), typed);
    QList<QPair<int, quint16>> sent;
    if (word >= 0)
        sent.append({commandOf(reg), quint16(word)});
    QCOMPARE(PanelProbe::wordWrites(app), sent);
    if (word >= 0)
        QCOMPARE(PanelProbe::row(app, names.row).RowValue(), quint16(word));
    // The flag that holds back bit row events must be cleared again once the row has been set from
    // the written word.
    QVERIFY(!app.form->panelState().SuppressBitEvents);
}

// Text that is not a decimal number sends no write. It leaves the field and the row as they were
// and is quoted in the status bar.
void tst_ValueRegisters::writeNotANumberSendsNothing()
{
    AppFixture app;
    app.start();
    auto *field = app.find<QLineEdit>("txtChargeVoltage");
    field->setText("12a"); // pasted: the key filter never saw it
    app.find<QPushButton>("cmdWriteChargeVoltage")->click();
    QVERIFY(PanelProbe::wordWrites(app).isEmpty());
    QCOMPARE(field->text(), QString("12a"));
    QCOMPARE(PanelProbe::row(app, "chkChargeVoltage").RowValue(), quint16(0));
    QVERIFY(app.form->statusBar()->currentMessage().contains("\"12a\" is not a decimal number"));
}

void tst_ValueRegisters::readShowsInactiveBits_data()
{
    QTest::addColumn<QString>("reg");
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("captions");
    QTest::addColumn<int>("greyOnBit");
    // Each row gives a word put straight into the chip, its captions from bit 15 down, and one set
    // bit outside the register's kept bits, which must show grey. For example, 0x8010 sets bits 15
    // and 4, and Charge Voltage keeps only bits 4 to 14.
    QTest::newRow("CV 0x8010") << "ChargeVoltage" << 0x8010 << "1000000000010000" << 15;
    // 0x0044 sets bits 6 and 2. Charge Current keeps bits 6 to 12, so bit 2 is grey.
    QTest::newRow("CC 0x0044") << "ChargeCurrent" << 0x0044 << "0000000001000100" << 2;
    QTest::newRow("IC 0xFFFF") << "InputCurrent" << 0xFFFF << "1111111111111111" << 0;
}

void tst_ValueRegisters::readShowsInactiveBits()
{
    QFETCH(QString, reg);
    QFETCH(int, word);
    QFETCH(QString, captions);
    QFETCH(int, greyOnBit);
    AppFixture app;
    app.start();
    const Names names = namesOf(reg);
    // The register is set on the simulated chip directly, so no word write is recorded, only the
    // read that follows.
    app.board.chip().setRegister(quint8(commandOf(reg)), quint16(word));
    app.find<QPushButton>(names.read)->click();
    // The field shows the whole word in decimal, inactive bits included; 0x8010 reads as 32784.
    QCOMPARE(app.find<QLineEdit>(names.field)->text(), QString::number(word));
    const BitRow &row = PanelProbe::row(app, names.row);
    QCOMPARE(PanelProbe::captions(row), captions);
    QCOMPARE(row.colour(greyOnBit), BitRow::Grey);
    QCOMPARE(PanelProbe::wordReads(app), QList<int>{commandOf(reg)});
    QVERIFY(app.messages.shown.isEmpty());
    QVERIFY(!app.form->panelState().SuppressBitEvents);
}

void tst_ValueRegisters::failedReadKeepsOrHidesTheWarning_data()
{
    QTest::addColumn<QString>("reg");
    QTest::addColumn<bool>("warningStays");
    QTest::newRow("Charge Current keeps it") << "ChargeCurrent" << true;
    QTest::newRow("Charge Voltage hides it") << "ChargeVoltage" << false;
    QTest::newRow("Input Current hides it") << "InputCurrent" << false;
}

void tst_ValueRegisters::failedReadKeepsOrHidesTheWarning()
{
    QFETCH(QString, reg);
    QFETCH(bool, warningStays);
    AppFixture app;
    app.start();
    const Names names = namesOf(reg);
    auto *field = app.find<QLineEdit>(names.field);
    // 5 is below every register's minimum, so the write shows the warning and sets the row to 5.
    field->setText("5");
    app.find<QPushButton>(names.write)->click();
    QVERIFY(app.find<QLabel>(names.warning)->isVisible());

    // The simulated chip fails the next Communication::Attempts transfers, which is enough for the
    // Read to end in one error box.
    app.board.chip().failNext(Communication::Attempts);
    app.find<QPushButton>(names.read)->click();
    QCOMPARE(app.messages.shown.size(), 1);
    QCOMPARE(app.messages.shown.first().text, QString("Read ERROR"));
    QCOMPARE(app.messages.shown.first().title, QString("mz510x"));
    // A failed read leaves both the field and the row at the written 5.
    QCOMPARE(field->text(), QString("5"));
    QCOMPARE(PanelProbe::row(app, names.row).RowValue(), quint16(5));
    // Only Charge Current keeps its warning through a failed read; the other two hide it.
    QCOMPARE(app.find<QLabel>(names.warning)->isVisible(), warningStays);
    QVERIFY(!app.form->panelState().SuppressBitEvents);

    // A good read hides the warning of every register.
    app.find<QPushButton>(names.read)->click();
    QVERIFY(!app.find<QLabel>(names.warning)->isVisible());
}

// Typed values are written and read back, and the chip returns only the bits it keeps. 100
// (64+32+4) comes back as 64. 65535 comes back as 0x7FF0 = 32752 (bits 4 to 14). 2000 (0x7D0)
// comes back as 0x780 = 1920 (bits 7 to 10).
void tst_ValueRegisters::roundTripKeepsTheChipsBits_data()
{
    QTest::addColumn<QString>("reg");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("CC 100 keeps bit 6") << "ChargeCurrent"
                                        << "100"
                                        << "64";
    QTest::newRow("CV 65535 keeps bits 4-14") << "ChargeVoltage"
                                              << "65535"
                                              << "32752";
    QTest::newRow("IC 2000 keeps bits 7-12") << "InputCurrent"
                                             << "2000"
                                             << "1920";
}

void tst_ValueRegisters::roundTripKeepsTheChipsBits()
{
    QFETCH(QString, reg);
    QFETCH(QString, typed);
    QFETCH(QString, readBack);
    AppFixture app;
    app.start();
    const Names names = namesOf(reg);
    auto *field = app.find<QLineEdit>(names.field);
    field->setText(typed);
    app.find<QPushButton>(names.write)->click();
    app.find<QPushButton>(names.read)->click();
    QCOMPARE(field->text(), readBack);
    QCOMPARE(PanelProbe::row(app, names.row).RowValue(), quint16(readBack.toInt()));
}

void tst_ValueRegisters::keysAndClicks()
{
    AppFixture app;
    app.start();
    auto *field = app.find<QLineEdit>("txtChargeCurrent");
    field->clear();
    // Only digits reach the field: "x" and "." are dropped, leaving "300". Neither the carriage
    // return nor the Enter key on the next line writes anything.
    QTest::keyClicks(field, "3x0.0\r");
    QTest::keyClick(field, Qt::Key_Enter);
    QCOMPARE(field->text(), QString("300"));
    QVERIFY(app.transactions().isEmpty());

    // A click puts the row's value over whatever was typed.
    app.find<QPushButton>("chkChargeCurrent_9")->click();
    // Typing never reaches the row, so it was still all zeros and bit 9 alone gives 512.
    QCOMPARE(field->text(), QString("512"));
    // Toggling a bit changes only the screen; nothing is sent to the board.
    QVERIFY(app.transactions().isEmpty());
}

QTEST_MAIN(tst_ValueRegisters)
#include "tst_valueregisters.moc"
