// The log file's name and lines, byte for byte.
#include "registers/LogFormat.h"

#include <QTest>

#include <limits>

// Tests LogFormat's text log: the file name built from a start time, the fixed header, the padded
// sample rows, and the clock text that goes into each row under any locale.
class tst_LogFormat : public QObject
{
    Q_OBJECT

private slots:
    void fileName();
    void header();
    void sampleLines_data();
    void sampleLines();
    void timeStampHasNoZoneAndNoComma_data();
    void timeStampHasNoZoneAndNoComma();
    void timeStampLeavesNoEmptyBracketsInAnyLocale();
};

void tst_LogFormat::fileName()
{
    // The name is built from the start time with zero-padded digits: 2024-01-31 09:30:05 gives
    // 20240131093005, between the fixed prefix and the _log.txt suffix.
    QCOMPARE(LogFormat::fileName(QDateTime(QDate(2024, 1, 31), QTime(9, 30, 5))),
             QString("mz5101_20240131093005_log.txt"));
}

void tst_LogFormat::header()
{
    // After each comma the header columns are padded with spaces, and the line ends in CR LF, as
    // every sample row does.
    QCOMPARE(LogFormat::headerLine(),
             QByteArray("Sample,       Stamp,        ~Elapsed(s),  ChargeOption(0x12H),        "
                        "ChargeCurrent(0x14H)(mA),   ChargeVoltage(0x15H)(mV),   "
                        "InputCurrent(0x3FH)(mA)\r\n"));
}

void tst_LogFormat::sampleLines_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QByteArray>("line");
    // Number and elapsed get a space in front where a negative value takes its minus sign: 0 comes
    // out as six spaces then "0 ,", while -2 in the next row has five spaces before it.
    QTest::newRow("first sample") << 1 << qint64(0) << QStringList{"F902", "2048", "16800", "4096"}
                                  << QByteArray(" 1 ,          09:30:06,      0 ,          F902,         2048, "
                                                "        16800,        4096\r\n");
    QTest::newRow("failed reads") << 123 << qint64(-2) << QStringList{"N/A", "N/A", "65535", "N/A"}
                                  << QByteArray(" 123 ,        09:30:06,     -2 ,          N/A,          N/A,  "
                                                "        65535,        N/A\r\n");
    // The smallest qint64 must print in full, with its sign, without overflowing.
    QTest::newRow("lowest elapsed count")
        << 1 << std::numeric_limits<qint64>::min() << QStringList{"F902", "2048", "16800", "4096"}
        << QByteArray(" 1 ,          09:30:06,     -9223372036854775808 ,      "
                      "F902,         2048,         16800,        4096\r\n");
    // Here the elapsed field ends on a zone start, and the row expects fourteen spaces before F902
    // where the other rows have ten.
    QTest::newRow("a field that ends on a zone start")
        << 1 << qint64(12345678901) << QStringList{"F902", "2048", "16800", "4096"}
        << QByteArray(" 1 ,          09:30:06,      12345678901 ,              F902,         2048,         16800,  "
                      "      4096\r\n");
}

void tst_LogFormat::sampleLines()
{
    QFETCH(int, number);
    QFETCH(qint64, elapsed);
    QFETCH(QStringList, values);
    QFETCH(QByteArray, line);
    // The stamp goes in as ready text and the values as strings, so these rows depend neither on
    // the clock nor on the locale.
    const LogFormat::Sample sample{number, "09:30:06", elapsed, values[0], values[1], values[2], values[3]};
    const QByteArray written = LogFormat::sampleLine(sample);
    QCOMPARE(written, line);
    QCOMPARE(written.count(','), 6); // seven fields for a spreadsheet or cut -d,
}

void tst_LogFormat::timeStampHasNoZoneAndNoComma_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("stamp");

    // Each expected stamp is 14:05:09 in that locale's own style, with any time zone text gone,
    // along with the comma or brackets around it.
    QTest::newRow("C") << QLocale::c() << "14:05:09";
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "2:05:09 PM";
    QTest::newRow("es_ES, zone in brackets") << QLocale(QLocale::Spanish, QLocale::Spain) << "14:05:09";
    // The expected text comes from the locale itself, using a pattern with no zone, so the row
    // follows Qt's data for that locale.
    QTest::newRow("zh_TW, zone in square brackets")
        << QLocale(QLocale::Chinese, QLocale::Taiwan)
        << QLocale(QLocale::Chinese, QLocale::Taiwan).toString(QTime(14, 5, 9), QStringLiteral("Bh:mm:ss"));
    QTest::newRow("sq_AL, zone after a comma") << QLocale(QLocale::Albanian, QLocale::Albania) << "2:05:09 E PASDITES";
    QTest::newRow("zh_CN, zone in front") << QLocale(QLocale::Chinese, QLocale::China) << "14:05:09";
}

void tst_LogFormat::timeStampHasNoZoneAndNoComma()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, stamp);
    QCOMPARE(LogFormat::timeStamp(QTime(14, 5, 9), locale), stamp);
}

void tst_LogFormat::timeStampLeavesNoEmptyBracketsInAnyLocale()
{
    const QTime time(14, 5, 9);
    QCOMPARE(LogFormat::timeStamp(time, QLocale::c()), QString("14:05:09"));
    // The American stamp is twelve-hour with no leading zero; only its start is fixed, so the
    // day-period text after it may vary.
    const QString american = LogFormat::timeStamp(time, QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(american.startsWith("2:05:09"), qPrintable(american));
    QVERIFY(!american.contains(','));
    QCOMPARE(LogFormat::timeStamp(time, QLocale::c()), QString("14:05:09")); // each locale its own format
    // Every locale Qt knows is checked: removing a zone must leave no empty brackets, no spaces at
    // either end and no comma, since a comma would split a field of the row.
    for (const QLocale &locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString stamp = LogFormat::timeStamp(time, locale);
        QVERIFY2(!stamp.contains("()") && !stamp.contains("[]") && stamp == stamp.trimmed() && !stamp.contains(','),
                 qPrintable(locale.name() + ": " + stamp));
    }
}

// No GUI is needed, because QLocale and the formatter run under a core application.
QTEST_GUILESS_MAIN(tst_LogFormat)
#include "tst_logformat.moc"
