// The arithmetic of the bit rows and fields, without widgets.
#include "chip/RangeLimits.h"
#include "chip/Word.h"

#include <QTest>

// The functions behind the bit rows, the decimal and hex fields and the range warnings are pure,
// so they are checked here on plain values.
class tst_Word : public QObject
{
    Q_OBJECT

private slots:
    void wordFromNumber_data();
    void wordFromNumber();
    void bytesMakeTheWord_data();
    void bytesMakeTheWord();
    void decimalField_data();
    void decimalField();
    void hexField_data();
    void hexField();
    void rangeWarning_data();
    void rangeWarning();
};

void tst_Word::wordFromNumber_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<quint16>("word");
    QTest::newRow("0") << qint64(0) << quint16(0x0000);
    QTest::newRow("100") << qint64(100) << quint16(0x0064);
    QTest::newRow("65535") << qint64(65535) << quint16(0xFFFF);
    // Numbers above 65535 saturate at 0xFFFF instead of wrapping, where 65536 would wrap to 0.
    QTest::newRow("65536 turns every bit on") << qint64(65536) << quint16(0xFFFF);
    QTest::newRow("99999 turns every bit on") << qint64(99999) << quint16(0xFFFF);
}

void tst_Word::wordFromNumber()
{
    QFETCH(qint64, number);
    QFETCH(quint16, word);
    QCOMPARE(Word::wordFromNumber(number), word);
}

void tst_Word::bytesMakeTheWord_data()
{
    QTest::addColumn<quint16>("word");
    QTest::addColumn<int>("msb");
    QTest::addColumn<int>("lsb");
    QTest::newRow("0x0000") << quint16(0x0000) << 0x00 << 0x00;
    QTest::newRow("0x00FF") << quint16(0x00FF) << 0x00 << 0xFF;
    QTest::newRow("0x0100") << quint16(0x0100) << 0x01 << 0x00;
    QTest::newRow("0xF902") << quint16(0xF902) << 0xF9 << 0x02;
    QTest::newRow("0xFFFF") << quint16(0xFFFF) << 0xFF << 0xFF;
}

void tst_Word::bytesMakeTheWord()
{
    QFETCH(quint16, word);
    QFETCH(int, msb);
    QFETCH(int, lsb);
    const auto bytes = Word::bytesOf(word);
    QCOMPARE(int(bytes.msb), msb);
    QCOMPARE(int(bytes.lsb), lsb);
    // Rebuilding the word as msb * 256 + lsb proves no bits are lost: 0xF9 * 256 + 0x02 = 63744 +
    // 2 = 63746 = 0xF902.
    QCOMPARE(bytes.msb * 256 + bytes.lsb, int(word));
}

void tst_Word::decimalField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number"); // -1: not a number
    QTest::newRow("plain") << "512" << 512;
    // Leading zeros are accepted and dropped, so a five-character field holds 64 as 00064.
    QTest::newRow("leading zeros") << "00064" << 64;
    // 99999 is the largest five-digit text and comes back unchanged; only wordFromNumber brings it
    // down to 0xFFFF.
    QTest::newRow("largest field") << "99999" << 99999;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("sign") << "-5" << -1;
    QTest::newRow("blank") << " 64" << -1;
    QTest::newRow("letters") << "12a" << -1;
    QTest::newRow("decimal point") << "1.5" << -1;
    // Arabic-Indic digits one and two are refused: only ASCII 0-9 count as digits.
    QTest::newRow("other digits") << QString::fromUtf8("\u0661\u0662") << -1;
}

void tst_Word::decimalField()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    // value_or(-1) turns a refused text into the -1 of the number column.
    QCOMPARE(Word::parseDecimalField(text).value_or(-1), number);
}

void tst_Word::hexField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("padded");
    QTest::addColumn<int>("word"); // -1: not hexadecimal
    // padHexField only left-pads with zeros to four characters and never checks the text, while
    // parseHexField decides validity: 1G pads to 001G yet parses to nothing.
    QTest::newRow("one digit") << "2"
                               << "0002" << 0x0002;
    QTest::newRow("lower case kept") << "f9"
                                     << "00f9" << 0x00F9;
    QTest::newRow("four digits") << "F902"
                                 << "F902" << 0xF902;
    QTest::newRow("not hex") << "1G"
                             << "001G" << -1;
    // The hex field, unlike RegisterValue::parse, does not take 0x; being four characters long,
    // the text pads to itself.
    QTest::newRow("prefix") << "0x12"
                            << "0x12" << -1;
    QTest::newRow("blank") << "1 2"
                           << "01 2" << -1;
    // Empty text pads to 0000 but still does not parse, so padding never makes an empty field
    // valid.
    QTest::newRow("empty") << ""
                           << "0000" << -1;
}

void tst_Word::hexField()
{
    QFETCH(QString, text);
    QFETCH(QString, padded);
    QFETCH(int, word);
    QCOMPARE(Word::padHexField(text), padded);
    const auto parsed = Word::parseHexField(text);
    QCOMPARE(parsed ? int(*parsed) : -1, word);
}

void tst_Word::rangeWarning_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("warning");
    // Both limits are inclusive: 128 and 8128 give no warning, and one step beyond either gives
    // its text.
    QTest::newRow("minimum") << 128 << "";
    QTest::newRow("below") << 127 << "low";
    QTest::newRow("maximum") << 8128 << "";
    QTest::newRow("above") << 8129 << "high";
}

void tst_Word::rangeWarning()
{
    QFETCH(int, number);
    QFETCH(QString, warning);
    const RangeLimits limits{128, 8128, "low", "high"};
    // No warning becomes an empty string, so it can share the column with the warning texts.
    QCOMPARE(limits.warningFor(number).value_or(QString()), warning);
}

QTEST_MAIN(tst_Word)
#include "tst_word.moc"
