// The simulated board: what the chip keeps, test mode, faults on demand, and
// the journal and trace lines of what crossed it.
#include "link/ChipLink.h"
#include "simulated/SimulatedBoard.h"
#include "trace/BusTrace.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// An opened board with the adapter link on top.
struct Bench
{
    Bench() { link.openFirstFreeDevice(); }
    SimulatedBoard board{0x000E};
    ChipLink link{board};

    quint16 read(quint8 reg, qint32 *status = nullptr)
    {
        quint16 word = 0;
        const qint32 result = link.readChargerWord(reg, word);
        if (status)
            *status = result;
        return word;
    }
    qint32 write(quint8 reg, quint16 value) { return link.writeChargerWord(reg, value); }
};
} // namespace

class tst_SimulatedBoard : public QObject
{
    Q_OBJECT

private slots:
    void resetValues_data();
    void resetValues();
    void chipKeepsItsActiveBits_data();
    void chipKeepsItsActiveBits();
    void refusesWhatTheChipDoesNotHave();
    void testModeEntryAndExit();
    void faultsOnDemand();
    void journalKeepsOnlyTheLatest();
    void failureRateRepeatsWithItsSeed();
    void traceLines_data();
    void traceLines();
    void busTraceRecordsEveryOperation();
    void busTraceEndsWithTheBusHealth();
};

void tst_SimulatedBoard::resetValues_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("value");
    QTest::newRow("charge option") << 0x12 << 0xF902;
    QTest::newRow("charge current") << 0x14 << 0x0000;
    QTest::newRow("input current") << 0x3F << 0x1000;
    QTest::newRow("manufacturer") << 0xFE << 0x005A;
    QTest::newRow("device of the chosen part") << 0xFF << 0x000E;
}

void tst_SimulatedBoard::resetValues()
{
    QFETCH(int, reg);
    QFETCH(int, value);
    Bench bench;
    qint32 status = -1;
    QCOMPARE(bench.read(quint8(reg), &status), quint16(value));
    QCOMPARE(status, 0);
}

void tst_SimulatedBoard::chipKeepsItsActiveBits_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("kept");
    QTest::newRow("charge option, boost indication reads 0") << 0x12 << 0xFFFB;
    QTest::newRow("charge current, bits 6-12") << 0x14 << 0x1FC0;
    QTest::newRow("charge voltage, bits 4-14") << 0x15 << 0x7FF0;
    QTest::newRow("input current, bits 7-12") << 0x3F << 0x1F80;
}

void tst_SimulatedBoard::chipKeepsItsActiveBits()
{
    QFETCH(int, reg);
    QFETCH(int, kept);
    Bench bench;
    QCOMPARE(bench.write(quint8(reg), 0xFFFF), 0);
    QCOMPARE(bench.read(quint8(reg)), quint16(kept));
}

void tst_SimulatedBoard::refusesWhatTheChipDoesNotHave()
{
    Bench bench;
    QVERIFY(bench.write(0xFE, 0x1234) != 0);
    QCOMPARE(bench.read(0xFE), quint16(0x005A));
    qint32 status = 0;
    bench.read(0x33, &status);
    QVERIFY(status != 0);
    // The test registers are out of reach outside test mode.
    quint16 word = 0;
    QVERIFY(bench.link.readI2CWord(Chip::TestModeAddress, 0x02, word) != 0);
}

void tst_SimulatedBoard::testModeEntryAndExit()
{
    Bench bench;
    QCOMPARE(bench.link.writeI2CWord(Chip::SmbusAddress, 0x01, 0x8000), 0);
    QVERIFY(bench.board.chip().inTestMode());

    bench.link.setTestModeActive(true);
    QCOMPARE(bench.write(0x14, 0x0840), 0);
    QCOMPARE(bench.read(0x14), quint16(0x0840));
    QCOMPARE(bench.read(0xFF), quint16(0x000E));
    QCOMPARE(bench.link.writeI2CWord(Chip::TestModeAddress, 0x20, 0x1234), 0);
    quint16 word = 0;
    QCOMPARE(bench.link.readI2CWord(Chip::TestModeAddress, 0x20, word), 0);
    QCOMPARE(word, quint16(0x1234));
    QCOMPARE(bench.board.journal().last().reg, 0xA0); // read with bit 7 set

    QCOMPARE(bench.link.writeI2CWord(Chip::TestModeAddress, 0x01, 0x0000), 0);
    QVERIFY(!bench.board.chip().inTestMode());
}

void tst_SimulatedBoard::faultsOnDemand()
{
    Bench bench;
    bench.board.chip().failNext(3);
    QCOMPARE(bench.read(0x12), quint16(0xF902)); // the fourth attempt goes through
    bench.board.chip().unplugAfter(2);
    QCOMPARE(bench.write(0x14, 0x0040), 0);
    QCOMPARE(bench.write(0x14, 0x0080), 0);
    QVERIFY(bench.write(0x14, 0x00C0) != 0);
    qint32 count = -1;
    QString names;
    bench.board.AdapterListFree(1, count, names);
    QCOMPARE(count, 0);
}

void tst_SimulatedBoard::journalKeepsOnlyTheLatest()
{
    Bench bench;
    QVERIFY(SimulatedBoard::DefaultJournalLimit >= 1000); // a test's worth of transactions
    bench.board.setJournalLimit(10);
    for (int i = 0; i < 1000; ++i) {
        bench.write(0x14, quint16(i << 6));
        QVERIFY(bench.board.journal().size() <= 20);
    }
    QVERIFY(bench.board.journal().size() >= 10);
    // The latest write is the last record: its word, then its write status.
    const QList<BusRecord> &journal = bench.board.journal();
    QCOMPARE(journal.at(journal.size() - 2).word(), quint16(999 << 6));
}

void tst_SimulatedBoard::failureRateRepeatsWithItsSeed()
{
    const auto outcomes = [] {
        Bench bench;
        bench.board.chip().setFailureRate(0.5, 42);
        QList<int> statuses;
        for (int i = 0; i < 32; ++i) {
            qint32 status = 0;
            bench.read(0x15, &status);
            statuses << status;
        }
        return statuses;
    };
    const QList<int> first = outcomes();
    QCOMPARE(outcomes(), first);
    QVERIFY(first.contains(0));
}

void tst_SimulatedBoard::traceLines_data()
{
    QTest::addColumn<BusRecord>("record");
    QTest::addColumn<QString>("line");
    BusRecord list = BusRecord::of(BusOperation::List);
    list.names = "SIM mz5101 evaluation board";
    QTest::newRow("list") << list << R"(12 LIST data="SIM mz5101 evaluation board")";
    BusRecord write = BusRecord::of(BusOperation::SmbWriteWord, 18, 0x14, QByteArray("\x40\x08", 2));
    write.status = 0;
    QTest::newRow("smbus write") << write << "12 SMB_WRITE_WORD addr=18 reg=0x14 data=0840 status=0";
    BusRecord block = BusRecord::of(BusOperation::I2CReadBlock, 1, 0xA0, QByteArray("\x34\x12", 2));
    block.status = 0;
    QTest::newRow("i2c block") << block << "12 I2C_READ_BLOCK addr=1 reg=0xA0 data=34,12 status=0";
    BusRecord failed = BusRecord::of(BusOperation::SmbReadWord, 18, 0x3F);
    failed.status = 2;
    QTest::newRow("failed read") << failed << "12 SMB_READ_WORD addr=18 reg=0x3F status=2";
    BusRecord writeStatus = BusRecord::of(BusOperation::WriteStatus);
    writeStatus.status = 0;
    QTest::newRow("write status") << writeStatus << "12 WRITE_STATUS status=0";
}

void tst_SimulatedBoard::traceLines()
{
    QFETCH(BusRecord, record);
    QFETCH(QString, line);
    QCOMPARE(record.traceLine(12), line);
}

void tst_SimulatedBoard::busTraceRecordsEveryOperation()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("trace.txt");
    SimulatedBoard board;
    {
        BusTrace trace(board, path);
        QVERIFY(trace.isOpen());
        ChipLink link(trace.adapter());
        QVERIFY(link.openFirstFreeDevice());
        QCOMPARE(link.writeChargerWord(0x14, 0x0840), 0);
        link.closeDevice();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList operations;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            operations << QString::fromUtf8(line.split(' ').value(1));
    }
    QCOMPARE(operations, QStringList({"LIST", "OPEN", "SMB_WRITE_WORD", "WRITE_STATUS", "CLOSE"}));
    QCOMPARE(board.journal().size(), 5);
}

void tst_SimulatedBoard::busTraceEndsWithTheBusHealth()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("trace.txt");
    SimulatedBoard board;
    {
        BusTrace trace(board, path);
        ChipLink link(trace.adapter());
        QVERIFY(link.openFirstFreeDevice());
        board.chip().failNext(2);
        quint16 word = 0;
        QCOMPARE(link.readChargerWord(0x14, word), 0);
        trace.writeHealth(link.busHealth());
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 6); // list, open, three reads, the health
    QCOMPARE(QString::fromUtf8(lines.last()).section(' ', 1),
             "BUS_HEALTH transactions=1 retries=2 failures=0 reconnects=0");
}

QTEST_GUILESS_MAIN(tst_SimulatedBoard)
#include "tst_simulatedboard.moc"
