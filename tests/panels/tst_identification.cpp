// The Manufacturer and Device ID panel against the simulated board.
#include "panels/BitCell.h"
#include "panels/BitRow.h"
#include "support/PanelProbe.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class tst_Identification : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void read_data();
    void read();
    void failedReads_data();
    void failedReads();
};

namespace {
// "1"/"0" of each bit cell of a row, bit 15 first, and whether each is
// coloured as the BitRow colours say.
QString bitTexts(AppFixture &app, const QString &row, bool &coloured)
{
    // Cells are read from bit 15 down to bit 0, matching the order of the expected strings.
    QString bits;
    coloured = true;
    for (int bit = 15; bit >= 0; --bit) {
        const BitCell *cell = app.find<BitCell>(QString("%1_%2").arg(row).arg(bit));
        const QString text = cell->text();
        // Any text other than "1" or "0" shows as '?', so the string compare exposes it.
        if (text != "1" && text != "0") {
            bits += '?';
            continue;
        }
        bits += text;
        // The flag stays true only if every readable cell has the colour that matches its text.
        coloured = coloured && cell->colour() == (text == "1" ? BitRow::Green : BitRow::Red);
    }
    return bits;
}
} // namespace

void tst_Identification::startState()
{
    AppFixture app;
    app.start();
    for (const char *row : {"lblManufId", "lblDevId"}) {
        for (int bit = 0; bit < 16; ++bit) {
            auto *cell = app.find<BitCell>(QString("%1_%2").arg(row).arg(bit));
            QCOMPARE(cell->text(), QString("0"));
            // Before any read, the cells have no colour of their own.
            QVERIFY(!cell->colour().isValid()); // the text background
        }
    }
    QVERIFY(app.find<QLabel>("lblManufIdValue")->text().isEmpty());
    QVERIFY(app.find<QLabel>("lblDevIdValue")->text().isEmpty());
    // The part label shows part 0 from the start.
    QCOMPARE(app.find<QLabel>("lblPartNumber")->text(), QString("0x000B 5101"));
}

void tst_Identification::read_data()
{
    QTest::addColumn<quint16>("deviceId");
    QTest::addColumn<QString>("deviceText");
    QTest::addColumn<QString>("deviceBits");
    QTest::newRow("mz5101") << quint16(0x000B) << "000B"
                            << "0000000000001011";
    QTest::newRow("high bits") << quint16(0xA51D) << "A51D"
                               << "1010010100011101";
}

void tst_Identification::read()
{
    QFETCH(quint16, deviceId);
    QFETCH(QString, deviceText);
    QFETCH(QString, deviceBits);
    AppFixture app;
    app.start();
    // The device ID is register 0xFF. The manufacturer ID is read from 0xFE, which the simulated
    // chip holds as 0x005A.
    app.board.chip().setRegister(0xFF, deviceId);
    app.find<QPushButton>("cmdReadId")->click();
    QCOMPARE(app.find<QLabel>("lblManufIdValue")->text(), QString("005A"));
    QCOMPARE(app.find<QLabel>("lblDevIdValue")->text(), deviceText);
    bool coloured = false;
    // 0x005A is binary 1011010 in the low bits.
    QCOMPARE(bitTexts(app, "lblManufId", coloured), QString("0000000001011010"));
    QVERIFY(coloured);
    QCOMPARE(bitTexts(app, "lblDevId", coloured), deviceBits);
    QVERIFY(coloured);
    // The manufacturer ID is read first, then the device ID, once each.
    QCOMPARE(PanelProbe::wordReads(app), (QList<int>{0xFE, 0xFF}));
    QVERIFY(app.messages.shown.isEmpty());
}

void tst_Identification::failedReads_data()
{
    QTest::addColumn<bool>("manufacturerFails");
    QTest::addColumn<QList<int>>("reads");
    QTest::addColumn<QString>("manufacturer");
    const QList<int> fourAttempts{0xFE, 0xFE, 0xFE, 0xFE};
    // If the manufacturer read uses up all its attempts on 0xFE, register 0xFF is never read and
    // both labels stay empty.
    QTest::newRow("manufacturer fails, device not read") << true << fourAttempts << "";
    // The adapter is pulled after the first read: the second gets a single attempt.
    QTest::newRow("device fails, manufacturer shown") << false << QList<int>{0xFE, 0xFF} << "005A";
}

void tst_Identification::failedReads()
{
    QFETCH(bool, manufacturerFails);
    QFETCH(QList<int>, reads);
    QFETCH(QString, manufacturer);
    AppFixture app;
    app.start();
    if (manufacturerFails)
        app.board.chip().failNext(Communication::Attempts);
    else
        app.board.chip().unplugAfter(1);
    app.find<QPushButton>("cmdReadId")->click();
    QCOMPARE(app.messages.shown.size(), 1);
    QCOMPARE(app.messages.shown.first().text, QString("Read ERROR"));
    QCOMPARE(PanelProbe::wordReads(app), reads);
    QCOMPARE(app.find<QLabel>("lblManufIdValue")->text(), manufacturer);
    QVERIFY(app.find<QLabel>("lblDevIdValue")->text().isEmpty());
    // The device cells keep their start caption, "0".
    QCOMPARE(app.find<BitCell>("lblDevId_0")->text(), QString("0"));
}

QTEST_MAIN(tst_Identification)
#include "tst_identification.moc"
