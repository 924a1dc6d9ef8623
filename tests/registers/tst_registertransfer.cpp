// The snapshot core that the window and the shell share: a read-back that
// differs in the bits the chip keeps is a mismatch, named by register and bit;
// a restore stops at the first failure and says what it had written.
#include "link/ChipLink.h"
#include "registers/RegisterTransfer.h"
#include "simulated/SimulatedBoard.h"
#include "support/ScriptedAdapter.h"

#include <QStringEncoder>
#include <QTest>

// Tests RegisterTransfer over a scripted adapter and the simulated board: a verified write, a
// restore that fails partway through, and a snapshot's text surviving hand edits and re-encoding.
class tst_RegisterTransfer : public QObject
{
    Q_OBJECT

private slots:
    void verifyComparesTheKeptBits_data();
    void verifyComparesTheKeptBits();
    void restoreStopsAtTheFirstFailure();
    void snapshotRoundTripsThroughItsText();
};

void tst_RegisterTransfer::verifyComparesTheKeptBits_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<quint16>("written");
    QTest::addColumn<quint16>("readBack");
    QTest::addColumn<QString>("error"); // empty: verified

    // The read-back word is what the adapter returns for the check after the single write.
    QTest::newRow("the same") << "charge-current" << quint16(0x0800) << quint16(0x0800) << "";
    // 0x0864 and 0x0840 differ only in 0x0024, bits 5 and 2, which the chip does not keep, so the
    // write counts as verified.
    QTest::newRow("only dropped bits differ") << "charge-current" << quint16(0x0864) << quint16(0x0840) << "";
    // 0x0800 against 0x0400 differs in 0x0C00, and each differing bit is named with its weight in
    // mA.
    QTest::newRow("a kept bit differs")
        << "charge-current" << quint16(0x0800) << quint16(0x0400)
        << "Charge Current (0x14) reads back 1024 mA after 2048 mA was written: bits 11 (2048 mA), 10 (1024 mA) differ";
    // Charge Option words are shown in hex, and the differing bit 15 is named by the part's
    // description rather than by a weight.
    QTest::newRow("Charge Option, named by the part")
        << "charge-option" << quint16(0xF902) << quint16(0x7902)
        << "Charge Option (0x12) reads back 0x7902 after 0xF902 was written: bits 15 ACOK next time delay differ";
}

void tst_RegisterTransfer::verifyComparesTheKeptBits()
{
    QFETCH(QString, key);
    QFETCH(quint16, written);
    QFETCH(quint16, readBack);
    QFETCH(QString, error);
    ScriptedAdapter adapter;
    // wordToRead is a qint16, so the unsigned word is cast bit for bit.
    adapter.wordToRead = qint16(readBack);
    ChipLink link(adapter);
    RegisterTransfer transfer(link);

    QCOMPARE(transfer.write(*Chip::registerNamed(key), written, true), error.isEmpty());
    QCOMPARE(transfer.error(), error);
    // A mismatch still counts as sent, and the single smbWrite shows that the check does not retry
    // the write.
    QVERIFY(transfer.sent());
    QCOMPARE(adapter.count("smbWrite"), 1);
}

void tst_RegisterTransfer::restoreStopsAtTheFirstFailure()
{
    SimulatedBoard board;
    ChipLink link(board);
    link.openFirstFreeDevice();
    board.chip().unplugAfter(4); // the second read-back is the last transfer
    RegisterSnapshot snapshot;
    // The registers are written in the transfer's own order, input current first and then charge
    // voltage, each as a write plus a read-back; the fifth transfer, the write of Charge Current,
    // is the one the unplugged adapter fails.
    snapshot.words = {0xF902, 2048, 16800, 4096, 0x005A, 0x000B};
    RegisterTransfer transfer(link);
    QList<const Chip::Register *> written;

    QVERIFY(!transfer.restore(snapshot, true, written));
    // written holds only the registers written before the failure, in order, and sent is false
    // because the failing write never went out.
    QCOMPARE(written.size(), 2);
    QCOMPARE(written[0]->key, "input-current");
    QCOMPARE(written[1]->key, "charge-voltage");
    QVERIFY(!transfer.sent());
    QCOMPARE(transfer.error(), "writing Charge Current (0x14) failed: adapter unplugged; check the "
                               "adapter, the wiring and the board's power");
}

void tst_RegisterTransfer::snapshotRoundTripsThroughItsText()
{
    RegisterSnapshot snapshot;
    snapshot.partIndex = 5;
    // A fixed offset of -5 hours must come back as that offset, not converted to local time, while
    // the words 0, 65535 and 0xFFFF cover both ends of the range.
    snapshot.time = QDateTime(QDate(2026, 12, 13), QTime(9, 30), Qt::OffsetFromUTC, -5 * 3600);
    snapshot.words = {0x00F9, 0, 65535, 128, 0x005A, 0xFFFF};
    QString error;
    const auto parsed = RegisterSnapshot::parse(snapshot.toText(), error);
    QVERIFY2(parsed, qPrintable(error));
    QCOMPARE(parsed->partIndex, 5);
    QCOMPARE(parsed->time, snapshot.time);
    QCOMPARE(parsed->time.offsetFromUtc(), -5 * 3600);
    QCOMPARE(parsed->words, snapshot.words);
    QVERIFY(compareSnapshots(*parsed, snapshot).isEmpty());

    // A person's edits: CRLF line ends, blank and comment lines, another order.
    QByteArray edited = snapshot.toText().replace("charge-option=00F9\n", "");
    edited.replace("\n", "\r\n");
    edited += "\r\n# back to the old option\r\n  charge-option = 00f9  \r\n";
    const auto reparsed = RegisterSnapshot::parse(edited, error);
    QVERIFY2(reparsed, qPrintable(error));
    QCOMPARE(reparsed->words, snapshot.words);

    // Saved again by an editor as UTF-16, with a byte order mark and without.
    const QString text = QString::fromUtf8(edited);
    QStringEncoder withMark(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QStringEncoder withoutMark(QStringConverter::Utf16BE);
    // Both UTF-16 byte orders must be recognised: the little-endian copy by its mark, and the
    // big-endian copy without one.
    for (const QByteArray &utf16 : {QByteArray(withMark(text)), QByteArray(withoutMark(text))}) {
        const auto converted = RegisterSnapshot::parse(utf16, error);
        QVERIFY2(converted, qPrintable(error));
        QCOMPARE(converted->words, snapshot.words);
    }
}

QTEST_GUILESS_MAIN(tst_RegisterTransfer)
#include "tst_registertransfer.moc"
