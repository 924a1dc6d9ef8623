// The sample store and what the plot draws of it: runs, gaps, the extremes
// that decimation must keep, the Charge Option bit columns and the markers.
#include "samples/Decimation.h"
#include "samples/SampleStore.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using Samples::Channel;
using Samples::Reading;

namespace {
// A compact description of readings one second apart, for one channel: a
// number is a word read, "x" a failed read, "-" a reading of other registers.
std::vector<Reading> readingsOf(const QString &text, Channel channel = Samples::ChargeCurrent, qint64 stepMs = 1000)
{
    std::vector<Reading> readings;
    qint64 msecs = 0;
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        Reading reading;
        reading.msecs = msecs;
        msecs += stepMs;
        if (item == QLatin1String("x"))
            reading.fail(channel);
        else if (item == QLatin1String("-"))
            reading.set(channel == Samples::ChargeVoltage ? Samples::InputCurrent : Samples::ChargeVoltage, 1);
        else
            reading.set(channel, quint16(item.toUInt(nullptr, 0)));
        readings.push_back(reading);
    }
    return readings;
}

// Runs as text: "0:5 1:7 | 3:2" (seconds:value, runs apart by "|").
QString text(const QList<QList<QPointF>> &runs)
{
    QStringList parts;
    for (const QList<QPointF> &run : runs) {
        QStringList points;
        for (const QPointF &point : run)
            points << QStringLiteral("%1:%2").arg(point.x() / 1000).arg(point.y());
        parts << points.join(QLatin1Char(' '));
    }
    return parts.join(QStringLiteral(" | "));
}
} // namespace

class tst_SampleStore : public QObject
{
    Q_OBJECT

private slots:
    void runs_data();
    void runs();
    void decimationKeepsEveryExtreme();
    void bitColumns_data();
    void bitColumns();
    void markersOnlyForChanges();
    void wordsAtTakesEachRegistersLastAttempt();
};

void tst_SampleStore::runs_data()
{
    QTest::addColumn<QString>("readings");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("expected");

    // With a column a second, every sample stands as it is.
    QTest::newRow("all points") << "5 7 6" << 0ll << 2000ll << 3 << "0:5 1:7 2:6";
    QTest::newRow("failed read is a gap, not a zero") << "5 7 x 6 8" << 0ll << 4000ll << 5 << "0:5 1:7 | 3:6 4:8";
    QTest::newRow("gap at the start") << "x x 6" << 0ll << 2000ll << 3 << "2:6";
    QTest::newRow("nothing but failures") << "x x" << 0ll << 1000ll << 2 << "";
    QTest::newRow("other registers' readings leave the line alone") << "5 - - 6" << 0ll << 3000ll << 4 << "0:5 3:6";
    // Three seconds a column: each column keeps its minimum and maximum in order.
    QTest::newRow("min and max per column, in time order") << "5 9 1 4 2 8" << 0ll << 5999ll << 2 << "1:9 2:1 4:2 5:8";
    QTest::newRow("flat column keeps one point") << "3 3 3" << 0ll << 2000ll << 1 << "0:3";
    QTest::newRow("a level stretch keeps its ends") << "3 3 3 3 5 5 5" << 0ll << 6000ll << 7 << "0:3 3:3 4:5 6:5";
    QTest::newRow("the values beside the span run the line to its edges")
        << "1 2 3 4 5" << 1500ll << 3500ll << 2 << "1:2 2:3 3:4 4:5";
    QTest::newRow("a failure beside the span ends the line") << "1 x 3 x 5" << 2000ll << 2000ll << 1 << "2:3";
}

void tst_SampleStore::runs()
{
    QFETCH(QString, readings);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(int, columns);
    QFETCH(QString, expected);
    QCOMPARE(text(Decimation::runs(readingsOf(readings), Samples::ChargeCurrent, {from, to, columns})), expected);
}

// A day at one sample a second, level stretches, steps and spikes up and
// down, drawn 997 columns wide: the line shows every column's smallest and
// largest word, and no column holds more than two points.
void tst_SampleStore::decimationKeepsEveryExtreme()
{
    QRandomGenerator random(13);
    std::vector<Reading> readings(86400);
    quint16 level = 2000;
    for (int i = 0; i < 86400; ++i) {
        readings[i].msecs = 1'700'000'000'000 + i * 1000ll;
        if (random.bounded(20) == 0) // level stretches between the steps
            level = quint16(2000 + random.bounded(50));
        quint16 word = level;
        if (random.bounded(5000) == 0)
            word = random.bounded(2) ? 8128 : 0; // a lone spike
        readings[i].set(Samples::ChargeVoltage, word);
    }
    const Decimation::Span span{readings.front().msecs, readings.back().msecs, 997};
    const QList<QList<QPointF>> runs = Decimation::runs(readings, Samples::ChargeVoltage, span);
    QCOMPARE(runs.size(), 1);

    std::vector<quint16> low(span.columns, 0xFFFF), high(span.columns, 0);
    for (const Reading &reading : readings) {
        const int column = span.columnOf(reading.msecs);
        low[column] = qMin(low[column], reading.words[Samples::ChargeVoltage]);
        high[column] = qMax(high[column], reading.words[Samples::ChargeVoltage]);
    }
    // What the line shows in each column: its points there, and the height of
    // a level stretch that crosses the column.
    std::vector<QList<double>> shown(span.columns);
    std::vector<int> points(span.columns);
    const QList<QPointF> &line = runs.first();
    for (qsizetype i = 0; i < line.size(); ++i) {
        const int column = span.columnOf(qint64(line[i].x()));
        shown[column].append(line[i].y());
        ++points[column];
        if (i > 0 && line[i - 1].y() == line[i].y()) {
            for (int crossed = span.columnOf(qint64(line[i - 1].x())); crossed < column; ++crossed)
                shown[crossed].append(line[i].y());
        }
    }
    int spikes = 0;
    for (int column = 0; column < span.columns; ++column) {
        QVERIFY2(points[column] <= 2, qPrintable(QString::number(column)));
        QVERIFY(shown[column].contains(low[column]));
        QVERIFY(shown[column].contains(high[column]));
        spikes += low[column] == 0 || high[column] == 8128;
    }
    QVERIFY(spikes > 5);
}

void tst_SampleStore::bitColumns_data()
{
    QTest::addColumn<QString>("readings");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<int>("columns");
    // Per column: the set and the clear bits in hex, "?" where nothing is known.
    QTest::addColumn<QString>("expected");

    QTest::newRow("a word a column") << "0xF902 0x0001" << 0ll << 1999ll << 2 << "F902/06FD 0001/FFFE";
    QTest::newRow("a column that saw a bit both ways has it set and clear")
        << "0x0001 0x0000" << 0ll << 1999ll << 1 << "0001/FFFF";
    QTest::newRow("columns between readings hold the word before")
        << "0x00FF 0x0F00" << 0ll << 1000ll << 4 << "00FF/FF00 00FF/FF00 00FF/FF00 0F00/F0FF";
    QTest::newRow("a failed read ends the holding") << "0x0001 x" << 0ll << 2000ll << 4 << "0001/FFFE 0001/FFFE ? ?";
    QTest::newRow("after the last reading nothing is known") << "0x0001" << 0ll << 4000ll << 4 << "0001/FFFE ? ? ?";
    QTest::newRow("a reading before the span holds into it")
        << "0x0002 - - 0x0004" << 1000ll << 2999ll << 2 << "0002/FFFD 0002/FFFD";
}

void tst_SampleStore::bitColumns()
{
    QFETCH(QString, readings);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(int, columns);
    QFETCH(QString, expected);
    QStringList shown;
    for (const Decimation::BitColumn &column :
         Decimation::bitColumns(readingsOf(readings, Samples::ChargeOption), {from, to, columns})) {
        shown << (column.known() ? QString::asprintf("%04X/%04X", column.set, column.clear) : QStringLiteral("?"));
    }
    QCOMPARE(shown.join(QLatin1Char(' ')), expected);
}

void tst_SampleStore::markersOnlyForChanges()
{
    SampleStore store;
    QSignalSpy changed(&store, &SampleStore::changed);
    store.addWrite(1000, Samples::ChargeCurrent, 2048); // the first write counts
    store.addWrite(2000, Samples::ChargeCurrent, 2048); // the refresh rewriting it does not
    store.addWrite(2000, Samples::ChargeVoltage, 2048); // another register keeps its own
    store.addWrite(3000, Samples::ChargeCurrent, 1024);
    Reading reading;
    reading.set(Samples::ChargeCurrent, 0); // a read-back that differs is no write
    store.addReading(reading);
    store.addWrite(4000, Samples::ChargeCurrent, 1024);

    QStringList markers;
    for (const Samples::Marker &marker : store.markers())
        markers << QStringLiteral("%1:%2=%3").arg(marker.msecs).arg(int(marker.channel)).arg(marker.word);
    QCOMPARE(markers, (QStringList{"1000:1=2048", "2000:2=2048", "3000:1=1024"}));
    QCOMPARE(changed.count(), 4);
}

void tst_SampleStore::wordsAtTakesEachRegistersLastAttempt()
{
    SampleStore store;
    const std::vector<Reading> readings = readingsOf("5 - 7 x", Samples::ChargeCurrent);
    for (const Reading &reading : readings)
        store.addReading(reading);
    QCOMPARE(store.wordsAt(-1)[Samples::ChargeCurrent], std::optional<quint16>());
    QCOMPARE(store.wordsAt(1500)[Samples::ChargeCurrent], std::optional<quint16>(5));
    QCOMPARE(store.wordsAt(1500)[Samples::ChargeVoltage], std::optional<quint16>(1));
    QCOMPARE(store.wordsAt(2000)[Samples::ChargeCurrent], std::optional<quint16>(7));
    QCOMPARE(store.wordsAt(9000)[Samples::ChargeCurrent], std::optional<quint16>()); // the last read failed
    QCOMPARE(Samples::firstAtOrAfter(store.readings(), 1001), std::size_t(2));
}

QTEST_GUILESS_MAIN(tst_SampleStore)
#include "tst_samplestore.moc"
