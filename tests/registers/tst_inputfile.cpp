// Reading the input file's four items.
#include "registers/InputFile.h"

#include <QTest>

// InputFile::read fills Values from up to four items: a hex Charge Option text and three decimal
// words. It returns how many items it read and a problem text, which is empty on success.
class tst_InputFile : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void chargeOptionWord_data();
    void chargeOptionWord();
};

void tst_InputFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("itemsRead");
    QTest::addColumn<QString>("chargeOption");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("problem");

    // The Values before reading. A row that fails at an item keeps the earlier items and leaves
    // the rest as here, with Charge Option text "F902".
    const QList<int> start{0, 0, 4096};
    QTest::newRow("the example line") << QByteArray("F902,2048,16800,4096\r\n") << 4 << "F902"
                                      << QList<int>{2048, 16800, 4096} << "";
    // Items may be split by commas or line breaks. Blanks around items and empty lines are
    // skipped, and anything after the fourth item is ignored.
    QTest::newRow("one item a line, blanks, trailing text")
        << QByteArray("  f902\n\n 2048 ,16800\r\n4096,999,extra") << 4 << "f902" << QList<int>{2048, 16800, 4096} << "";
    // Quotes are stripped, and an empty number item still counts as read, with value 0.
    QTest::newRow("quoted and empty items")
        << QByteArray("\"1\",,16800,4096") << 4 << "1" << QList<int>{0, 16800, 4096} << "";
    // Too few items is reported as a problem, but what was read stays.
    QTest::newRow("partial file keeps what it read")
        << QByteArray("3A02,1024") << 2 << "3A02" << QList<int>{1024, 0, 4096} << "holds 2 of the 4 items";
    QTest::newRow("empty file") << QByteArray() << 0 << "F902" << start << "holds 0 of the 4 items";
    // Reading stops at the first bad item. itemsRead counts the items before it, and items 3 and 4
    // keep their start values.
    QTest::newRow("not a number") << QByteArray("F902,2048,abc,4096") << 2 << "F902" << QList<int>{2048, 0, 4096}
                                  << "item 3 \"abc\" is not a whole number";
    QTest::newRow("fraction") << QByteArray("F902,20.5,1,1") << 1 << "F902" << start
                              << "item 2 \"20.5\" is not a whole number";
    // Numbers must be whole and within 0 to 65535.
    QTest::newRow("negative") << QByteArray("F902,-1,1,1") << 1 << "F902" << start
                              << "item 2 \"-1\" is outside 0 to 65535";
    QTest::newRow("above 65535") << QByteArray("F902,1,1,65536") << 3 << "F902" << QList<int>{1, 1, 4096}
                                 << "item 4 \"65536\" is outside 0 to 65535";
    // The Charge Option item takes one to four hex digits and must begin with one; a sign does not
    // count.
    QTest::newRow("five hex digits") << QByteArray("F9021,1,1,1") << 0 << "F902" << start
                                     << "item 1 \"F9021\" has more than four hexadecimal digits";
    QTest::newRow("no leading hex digit") << QByteArray("zzzz,1,1,1") << 0 << "F902" << start
                                          << "item 1 \"zzzz\" does not start with a hexadecimal digit";
    QTest::newRow("sign") << QByteArray("-1,1,1,1") << 0 << "F902" << start
                          << "item 1 \"-1\" does not start with a hexadecimal digit";
    // Bytes that cannot be shown are quoted as "?".
    QTest::newRow("binary, shown as ?") << QByteArray("\x01\x02x,1,1,1") << 0 << "F902" << start
                                        << "item 1 \"??x\" does not start with a hexadecimal digit";
    // A quoted item longer than 40 characters is cut to 40 and followed by "...".
    QTest::newRow("a long item is cut when quoted")
        << QByteArray(100, 'g') + ",1,1,1" << 0 << "F902" << start
        << "item 1 \"" + QString(40, 'g') + "...\" does not start with a hexadecimal digit";
    // An empty Charge Option is read as empty text and counts as an item.
    QTest::newRow("empty charge option is 0") << QByteArray(",1,1,1") << 4 << "" << QList<int>{1, 1, 1} << "";
}

void tst_InputFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(int, itemsRead);
    QFETCH(QString, chargeOption);
    QFETCH(QList<int>, numbers);
    QFETCH(QString, problem);

    InputFile::Values values;
    const InputFile::ReadResult result = InputFile::read(content, values);
    QCOMPARE(result.itemsRead, itemsRead);
    QCOMPARE(result.problem, problem);
    QCOMPARE(values.ChargeOptionText, chargeOption);
    QCOMPARE((QList<int>{values.ChargeCurrentValue, values.ChargeVoltageValue, values.InputCurrentValue}), numbers);
}

void tst_InputFile::chargeOptionWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("word");
    QTest::newRow("upper") << "F902" << 0xF902;
    QTest::newRow("lower") << "f902" << 0xF902;
    QTest::newRow("one digit") << "1" << 0x0001;
    QTest::newRow("leading digits only") << "3Ax" << 0x003A;
    QTest::newRow("none") << "" << 0;
}

// The word comes from the leading hex digits in either case, so "3Ax" gives 0x3A and text with no
// leading digits gives 0.
void tst_InputFile::chargeOptionWord()
{
    QFETCH(QString, text);
    QFETCH(int, word);
    QCOMPARE(int(InputFile::chargeOptionWord(text)), word);
}

QTEST_GUILESS_MAIN(tst_InputFile)
#include "tst_inputfile.moc"
