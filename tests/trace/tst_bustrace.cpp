// The bus trace file: every record arrives as a whole line, at the latest
// when the trace ends, and records do not wait long in memory.
#include "link/ChipLink.h"
#include "simulated/SimulatedBoard.h"
#include "support/FullDisk.h"
#include "trace/BusTrace.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

class tst_BusTrace : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_folder = std::make_unique<QTemporaryDir>(); }
    void holdsEveryRecordWhenDestroyed();
    void flushWritesWhatIsHeld();
    void reachesTheFileWhileTheProgramIdles();
    void aBusyProgramDoesNotHoldRecordsBack();
    void appendsToWhatTheFileHeld();
    void aLinkToNothingIsNotFollowed();
    void fullDiskDropsWholeLinesAndTellsOnce();

private:
    QByteArray readTrace() const
    {
        QFile file(m_folder->filePath("trace.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString path() const { return m_folder->filePath("trace.txt"); }

    std::unique_ptr<QTemporaryDir> m_folder; // a fresh file for each test
};

namespace {
// The trace lines without their times, as the board's journal has them.
QStringList withoutTimes(const QByteArray &trace)
{
    QStringList lines;
    for (const QByteArray &line : trace.split('\n'))
        lines << QString::fromUtf8(line).section(QLatin1Char(' '), 1);
    return lines;
}

QStringList journalLines(const SimulatedBoard &board)
{
    QStringList lines;
    for (const BusRecord &record : board.journal())
        lines << record.traceLine(0).section(QLatin1Char(' '), 1);
    return lines;
}
} // namespace

void tst_BusTrace::holdsEveryRecordWhenDestroyed()
{
    SimulatedBoard board;
    {
        BusTrace trace(board, path());
        QVERIFY(trace.isOpen());
        ChipLink link(trace.adapter());
        QVERIFY(link.openFirstFreeDevice());
        for (int i = 0; i < 500; ++i) {
            QCOMPARE(link.writeChargerWord(0x14, quint16(i << 6)), 0);
            quint16 word = 0;
            QCOMPARE(link.readChargerWord(0x15, word), 0);
        }
        link.closeDevice();
    }
    const QByteArray trace = readTrace();
    QVERIFY(trace.endsWith('\n')); // no cut line
    QStringList lines = withoutTimes(trace);
    lines.removeLast(); // after the last newline
    QCOMPARE(lines.size(), 2 + 500 * 3 + 1);
    QCOMPARE(lines, journalLines(board));
}

void tst_BusTrace::flushWritesWhatIsHeld()
{
    SimulatedBoard board;
    BusTrace trace(board, path());
    ChipLink link(trace.adapter());
    QVERIFY(link.openFirstFreeDevice());
    QCOMPARE(link.writeChargerWord(0x14, 0x0840), 0);
    trace.flush();
    QCOMPARE(
        withoutTimes(readTrace()),
        QStringList({"LIST data=\"SIM mz5101 evaluation board\"", "OPEN data=\"SIM mz5101 evaluation board\" status=0",
                     "SMB_WRITE_WORD addr=18 reg=0x14 data=0840 status=0", "WRITE_STATUS status=0", ""}));
}

void tst_BusTrace::reachesTheFileWhileTheProgramIdles()
{
    SimulatedBoard board;
    BusTrace trace(board, path());
    ChipLink link(trace.adapter());
    QVERIFY(link.openFirstFreeDevice());
    quint16 word = 0;
    QCOMPARE(link.readChargerWord(0x12, word), 0);
    // No further record comes: the event loop writes what is held.
    QTRY_COMPARE(readTrace().count('\n'), 3);
    QVERIFY(readTrace().contains("SMB_READ_WORD addr=18 reg=0x12 data=F902 status=0\n"));
}

void tst_BusTrace::aBusyProgramDoesNotHoldRecordsBack()
{
    SimulatedBoard board;
    BusTrace trace(board, path());
    ChipLink link(trace.adapter());
    QVERIFY(link.openFirstFreeDevice());
    // The event loop does not run here: the first record after the delay
    // writes everything held, itself included.
    QThread::msleep(BusTrace::FlushDelayMs + 20);
    quint16 word = 0;
    QCOMPARE(link.readChargerWord(0x12, word), 0);
    QCOMPARE(readTrace().count('\n'), 3);
}

void tst_BusTrace::appendsToWhatTheFileHeld()
{
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier run\n");
    }
    SimulatedBoard board;
    {
        BusTrace trace(board, path());
        ChipLink link(trace.adapter());
        QVERIFY(link.openFirstFreeDevice());
    }
    const QByteArray trace = readTrace();
    QVERIFY(trace.startsWith("earlier run\n"));
    QCOMPARE(trace.count('\n'), 3);
}

// A link planted at the name of a trace not yet written would make its target.
void tst_BusTrace::aLinkToNothingIsNotFollowed()
{
    const QString target = m_folder->filePath("planted");
    QVERIFY(QFile::link(target, path()));
    SimulatedBoard board;
    BusTrace trace(board, path());
    QVERIFY(!trace.isOpen());
    QCOMPARE(trace.errorString(), QString("a symbolic link to nothing stands at its name"));
    QVERIFY(!QFile::exists(target));
}

void tst_BusTrace::fullDiskDropsWholeLinesAndTellsOnce()
{
    SimulatedBoard board;
    BusTrace trace(board, path());
    QStringList told;
    trace.setLossReport([&told](const QString &reason) { told << reason; });
    ChipLink link(trace.adapter());
    QVERIFY(link.openFirstFreeDevice());
    trace.flush();
    const QByteArray before = readTrace();
    quint16 word = 0;
    {
        const FullDisk full(before.size() + 20); // the next line is cut in the middle
        QCOMPARE(link.readChargerWord(0x12, word), 0);
        QCOMPARE(link.readChargerWord(0x14, word), 0);
        trace.flush();
        QCOMPARE(readTrace(), before);
        QCOMPARE(trace.lostLines(), 2);
        QCOMPARE(told, QStringList{"File too large"});
        // Still full: counted, not told again.
        QCOMPARE(link.readChargerWord(0x15, word), 0);
        trace.flush();
        QCOMPARE(trace.lostLines(), 3);
        QCOMPARE(told.size(), 1);
    }
    QCOMPARE(link.readChargerWord(0x3F, word), 0);
    trace.flush();
    QVERIFY(readTrace().startsWith(before));
    QCOMPARE(withoutTimes(readTrace().mid(before.size())),
             QStringList({"SMB_READ_WORD addr=18 reg=0x3F data=1000 status=0", ""}));
    // Space again, then full again: told again.
    {
        const FullDisk full(0);
        QCOMPARE(link.readChargerWord(0x3F, word), 0);
        trace.flush();
    }
    QCOMPARE(trace.lostLines(), 4);
    QCOMPARE(told.size(), 2);
    QCOMPARE(trace.lossReason(), QString("File too large"));
}

QTEST_GUILESS_MAIN(tst_BusTrace)
#include "tst_bustrace.moc"
