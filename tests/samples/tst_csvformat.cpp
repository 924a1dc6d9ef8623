// The CSV log: its header and rows as a spreadsheet reads them.
#include "samples/CsvFormat.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

// Registers Reading with the meta-type system so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(Samples::Reading)

namespace {
// Builds a Reading from four optional words in Channel order: a value sets the channel and nullopt
// marks it failed. The array has four entries, so the loop needs ChannelCount to be four.
Samples::Reading reading(std::optional<quint16> option, std::optional<quint16> current, std::optional<quint16> voltage,
                         std::optional<quint16> input)
{
    Samples::Reading result;
    const std::optional<quint16> words[] = {option, current, voltage, input};
    for (int c = 0; c < Samples::ChannelCount; ++c) {
        if (words[c])
            result.set(Samples::Channel(c), *words[c]);
        else
            result.fail(Samples::Channel(c));
    }
    return result;
}
} // namespace

class tst_CsvFormat : public QObject
{
    Q_OBJECT

private slots:
    void header();
    void rows_data();
    void rows();
    void fileName();
};

void tst_CsvFormat::header()
{
    // Unlike the text log, the fields are unpadded, the time and its UTC offset sit in separate
    // columns, and the line ends in CR LF.
    QCOMPARE(CsvFormat::headerRow(), QByteArray("Sample,Time,UTC Offset,Elapsed (s),Charge Option (0x12),Charge Current "
                                                "(mA),Charge Voltage (mV),Input Current (mA)\r\n"));
}

void tst_CsvFormat::rows_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<Samples::Reading>("reading");
    QTest::addColumn<QByteArray>("expected");

    // Zones are looked up by IANA id, and the validity check in rows fails if the system lacks
    // them.
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone newYork("America/New_York");
    const QTimeZone kolkata("Asia/Kolkata");
    const Samples::Reading all = reading(0xF902, 2048, 16800, 4096);

    // 09:30:05.007 in Berlin's winter gives ISO time with milliseconds and +01:00, while elapsed 0
    // ms becomes 0.000 and Charge Option becomes 0x followed by four upper-case hex digits.
    QTest::newRow("a sample") << "en_US" << 1ll << QDateTime(QDate(2026, 1, 31), QTime(9, 30, 5, 7), berlin) << 0ll
                              << all << QByteArray("1,2026-01-31T09:30:05.007,+01:00,0.000,0xF902,2048,16800,4096\r\n");
    // A failed read leaves an empty field, whereas a word of 0 is still written as 0.
    QTest::newRow("unread registers leave empty fields")
        << "en_US" << 2ll << QDateTime(QDate(2026, 1, 31), QTime(9, 30, 6), berlin) << 999ll
        << reading(std::nullopt, 0, std::nullopt, std::nullopt)
        << QByteArray("2,2026-01-31T09:30:06.000,+01:00,0.999,,0,,\r\n");
    QTest::newRow("small Charge Option keeps four digits")
        << "en_US" << 3ll << QDateTime(QDate(2026, 1, 31), QTime(9, 30, 6), berlin) << 1000ll
        << reading(0x00AB, 65535, 0, 1) << QByteArray("3,2026-01-31T09:30:06.000,+01:00,1.000,0x00AB,65535,0,1\r\n");
    // 86400000 ms becomes 86400.000 s; the date comes from the time, not from the elapsed count.
    QTest::newRow("midnight: the date moves on")
        << "en_US" << 86401ll << QDateTime(QDate(2026, 2, 1), QTime(0, 0), berlin) << 86400000ll << all
        << QByteArray("86401,2026-02-01T00:00:00.000,+01:00,86400.000,0xF902,2048,16800,4096\r\n");
    // Clocks go forward at 02:00 in Berlin on 29 March 2026: one second apart, one hour apart on the face.
    QTest::newRow("before the clocks go forward")
        << "de_DE" << 10ll
        << QDateTime::fromMSecsSinceEpoch(
               QDateTime(QDate(2026, 3, 29), QTime(0, 59, 59), QTimeZone::utc()).toMSecsSinceEpoch(), berlin)
        << 9000ll << all << QByteArray("10,2026-03-29T01:59:59.000,+01:00,9.000,0xF902,2048,16800,4096\r\n");
    QTest::newRow("after the clocks go forward")
        << "de_DE" << 11ll
        << QDateTime::fromMSecsSinceEpoch(
               QDateTime(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc()).toMSecsSinceEpoch(), berlin)
        << 10000ll << all << QByteArray("11,2026-03-29T03:00:00.000,+02:00,10.000,0xF902,2048,16800,4096\r\n");
    // With German as the default locale, 1234567 ms must still come out as 1234.567, with a point
    // and no grouping.
    QTest::newRow("a comma-decimal locale still writes points")
        << "de_DE" << 4ll << QDateTime(QDate(2026, 7, 1), QTime(12, 0, 0, 250), berlin) << 1234567ll << all
        << QByteArray("4,2026-07-01T12:00:00.250,+02:00,1234.567,0xF902,2048,16800,4096\r\n");
    QTest::newRow("west of Greenwich") << "en_US" << 5ll
                                       << QDateTime(QDate(2026, 1, 5), QTime(23, 59, 59, 999), newYork) << 1ll << all
                                       << QByteArray("5,2026-01-05T23:59:59.999,-05:00,0.001,0xF902,2048,16800,4096\r\n");
    // Kolkata's +05:30 checks that the minutes of an offset are written.
    QTest::newRow("half-hour offset") << "hi_IN" << 6ll << QDateTime(QDate(2026, 1, 5), QTime(8, 0), kolkata) << 0ll
                                      << all
                                      << QByteArray("6,2026-01-05T08:00:00.000,+05:30,0.000,0xF902,2048,16800,4096\r\n");
    // A negative elapsed count keeps its sign through the division, so -250 ms becomes -0.250; UTC
    // is written as +00:00.
    QTest::newRow("clock set back") << "en_US" << 7ll << QDateTime(QDate(2026, 1, 5), QTime(8, 0), QTimeZone::utc())
                                    << -250ll << all
                                    << QByteArray("7,2026-01-05T08:00:00.000,+00:00,-0.250,0xF902,2048,16800,4096\r\n");
}

void tst_CsvFormat::rows()
{
    QFETCH(QString, locale);
    QFETCH(qint64, number);
    QFETCH(QDateTime, time);
    QFETCH(qint64, elapsedMs);
    QFETCH(Samples::Reading, reading);
    QFETCH(QByteArray, expected);
    // An unknown zone id yields an invalid QDateTime, which this check catches before the row is
    // compared.
    QVERIFY(time.isValid());
    // The default locale is restored before QCOMPARE, which returns from the test on failure, so a
    // failing row cannot leave the next row in the wrong locale.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const QByteArray row = CsvFormat::row(number, time, elapsedMs, reading);
    QLocale::setDefault(before);
    QCOMPARE(row, expected);
}

void tst_CsvFormat::fileName()
{
    // The name matches the text log's apart from the .csv suffix.
    QCOMPARE(CsvFormat::fileName(QDateTime(QDate(2024, 1, 31), QTime(9, 30, 5))),
             QString("mz5101_20240131093005_log.csv"));
}

// Runs without a GUI application, because CsvFormat only formats text and numbers.
QTEST_GUILESS_MAIN(tst_CsvFormat)
#include "tst_csvformat.moc"
