// The link's life on a bench: an unplugged adapter fails fast and is closed,
// the bus health counts what crossed the bus, and Verify Writes reads every
// charger write back through the same routing.
#include "adapter/AdapterStatus.h"
#include "chip/ChargerRegisters.h"
#include "link/ChipLink.h"
#include "simulated/SimulatedBoard.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Renders the board's journal as "OPERATION:status" strings in the order the board logged them; a
// record without a status shows as 0, so the tests can compare whole bus traces as string lists.
QStringList operations(const SimulatedBoard &board)
{
    QStringList names;
    for (const BusRecord &record : board.journal())
        names << QStringLiteral("%1:%2").arg(BusRecord::operationName(record.operation)).arg(record.status.value_or(0));
    return names;
}
} // namespace

class tst_ChipLink : public QObject
{
    Q_OBJECT

private slots:
    void unpluggedAdapterFailsFastAndIsClosed();
    void reopenCountsAReconnect();
    void stateTellsEachChangeOnce();
    void health_data();
    void health();
    void retryRateIsToldWithTheLiveCount();
    void verifyWrites_data();
    void verifyWrites();
};

// unplugAfter(1) lets exactly one transaction through. The journal is cleared afterwards, so only
// the reads and writes below appear in the trace.
void tst_ChipLink::unpluggedAdapterFailsFastAndIsClosed()
{
    SimulatedBoard board;
    ChipLink link(board);
    QVERIFY(link.openFirstFreeDevice());
    QSignalSpy changes(&link, &ChipLink::stateChanged);
    board.chip().unplugAfter(1);
    board.clearJournal();
    quint16 word = 0;
    QCOMPARE(link.readChargerWord(Chip::ChargeCurrent, word), 0);
    // The second read meets the missing device; this is the only transaction that reaches the
    // adapter and fails there, and it makes the single state change.
    QCOMPARE(link.readChargerWord(Chip::ChargeVoltage, word), qint32(AdapterStatus::Unplugged));
    QCOMPARE(changes.size(), 1);
    QVERIFY(link.isUnplugged());
    quint8 byte = 0;
    // Three rounds of a word write and a byte read are six calls that fail at once with Unplugged
    // and add nothing to the journal after CLOSE.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(link.writeChargerWord(Chip::ChargeCurrent, 0x0800), qint32(AdapterStatus::Unplugged));
        QCOMPARE(link.readI2CByte(0x10, byte), qint32(AdapterStatus::Unplugged));
    }
    // One attempt on the missing device, closed at once, then nothing reaches the adapter.
    QCOMPARE(operations(board), (QStringList{"SMB_READ_WORD:0", "SMB_READ_WORD:9", "CLOSE:0"}));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(link.lastAdapterName(), QString("SIM mz5101 evaluation board"));
    // The health counts every call, including those refused without touching the bus: 2 reads plus
    // 6 refused calls give transactions=8, and the failed read plus the 6 refusals give
    // failures=7.
    QCOMPARE(link.busHealth().text(), QString("transactions=8 retries=0 failures=7 reconnects=0"));
}

void tst_ChipLink::reopenCountsAReconnect()
{
    SimulatedBoard board;
    ChipLink link(board);
    QVERIFY(link.openFirstFreeDevice());
    board.chip().unplugAfter(0);
    // The unplug is marked directly rather than found by a transaction. This is why the later
    // reopen lands in Open, whereas in stateTellsEachChangeOnce it lands in NotAnswering.
    link.markUnplugged();
    QVERIFY(!link.reopen(link.lastAdapterName())); // still away
    board.chip().replug();
    // The spy starts after the failed reopen, so only the successful reopen's change is counted.
    QSignalSpy changes(&link, &ChipLink::stateChanged);
    QVERIFY(link.reopen(link.lastAdapterName()));
    // No transaction found it gone: it is simply open again.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(link.state(), ChipLink::State::Open);
    quint16 word = 0;
    QCOMPARE(link.readChargerWord(Chip::InputCurrent, word), 0);
    QCOMPARE(word, quint16(0x1000)); // the board kept its registers
    // Only the successful reopen counts as a reconnect; the failed attempt while the chip was away
    // adds nothing.
    QCOMPARE(link.busHealth().reconnects, 1u);
}

// One state, one signal per change, with the adapter status that made it.
void tst_ChipLink::stateTellsEachChangeOnce()
{
    using State = ChipLink::State;
    SimulatedBoard board;
    ChipLink link(board);
    QSignalSpy changes(&link, &ChipLink::stateChanged);
    QStringList told;
    connect(&link, &ChipLink::stateChanged, this, [&told](State state, State before, qint16 cause) {
        told << QStringLiteral("%1>%2:%3").arg(int(before)).arg(int(state)).arg(cause);
    });
    quint16 word = 0;
    const auto read = [&] { return link.readChargerWord(Chip::ChargeCurrent, word); };

    // A link that was never opened starts Closed. The first NotOpen read moves it to NotAnswering
    // with NotOpen as the cause, and the second read changes nothing.
    QCOMPARE(link.state(), State::Closed);
    QCOMPARE(read(), qint32(AdapterStatus::NotOpen)); // nothing was opened
    QCOMPARE(read(), qint32(AdapterStatus::NotOpen));
    // Opening emits nothing by itself; the first successful read is what moves the state from
    // NotAnswering to Open.
    QVERIFY(link.openFirstFreeDevice());
    QCOMPARE(read(), 0);
    board.chip().unplugAfter(0);
    // Two Unplugged reads give one change. Two good reads after the reopen give one change as
    // well, so repeated results never emit twice.
    QCOMPARE(read(), qint32(AdapterStatus::Unplugged));
    QCOMPARE(read(), qint32(AdapterStatus::Unplugged));
    board.chip().replug();
    QVERIFY(link.reopen(link.lastAdapterName()));
    QCOMPARE(link.state(), State::NotAnswering); // open, but nothing has gone through yet
    QCOMPARE(read(), 0);
    QCOMPARE(read(), 0);
    link.closeDevice();

    const auto step = [](State before, State state, qint16 cause) {
        return QStringLiteral("%1>%2:%3").arg(int(before)).arg(int(state)).arg(cause);
    };
    QCOMPARE(told, (QStringList{step(State::Closed, State::NotAnswering, AdapterStatus::NotOpen),
                                step(State::NotAnswering, State::Open, 0),
                                step(State::Open, State::Unplugged, AdapterStatus::Unplugged),
                                step(State::Unplugged, State::NotAnswering, 0),
                                step(State::NotAnswering, State::Open, 0), step(State::Open, State::Closed, 0)}));
    // Six changes in all, and the spy agrees with the lambda, so no change was emitted without
    // reaching the connected slot.
    QCOMPARE(changes.size(), told.size());
}

void tst_ChipLink::health_data()
{
    // failures is how many upcoming bus attempts the chip refuses. These failures are spread over
    // one word read followed by one word write.
    QTest::addColumn<int>("failures");
    QTest::addColumn<QString>("expected");

    QTest::newRow("clean") << 0 << "transactions=2 retries=0 failures=0 reconnects=0";
    QTest::newRow("one retry") << 1 << "transactions=2 retries=1 failures=0 reconnects=0";
    // The read makes 4 attempts (1 plus 3 retries) and then fails. The write then finds no
    // failures left, so the totals are retries=3 and failures=1.
    QTest::newRow("first read fails in the end") << 4 << "transactions=2 retries=3 failures=1 reconnects=0";
    // Six failures: the read uses 4 of them and fails after 3 retries. The write uses the other 2
    // as retries and then succeeds, giving retries=3+2=5.
    QTest::newRow("both need retries") << 6 << "transactions=2 retries=5 failures=1 reconnects=0";
}

void tst_ChipLink::health()
{
    QFETCH(int, failures);
    QFETCH(QString, expected);
    SimulatedBoard board;
    ChipLink link(board);
    QVERIFY(link.openFirstFreeDevice());
    board.chip().failNext(failures);
    quint16 word = 0;
    link.readChargerWord(Chip::ChargeOption, word);
    link.writeChargerWord(Chip::ChargeCurrent, 0x0800);
    QCOMPARE(link.busHealth().text(), expected);
}

void tst_ChipLink::retryRateIsToldWithTheLiveCount()
{
    SimulatedBoard board;
    ChipLink link(board);
    QVERIFY(link.openFirstFreeDevice());
    QSignalSpy climbing(&link, &ChipLink::retryRateClimbing);
    QSignalSpy settled(&link, &ChipLink::retryRateSettled);
    quint16 word = 0;
    // failNext(1) on every retriesEvery-th transaction costs one retry there. A window of
    // RetryWindow reads therefore carries RetryWindow / retriesEvery retries; retriesEvery 0 means
    // none.
    const auto run = [&](int transactions, int retriesEvery) {
        for (int i = 0; i < transactions; ++i) {
            if (retriesEvery && i % retriesEvery == 0)
                board.chip().failNext(1);
            link.readChargerWord(Chip::ChargeCurrent, word);
        }
    };
    run(ChipLink::RetryWindow, 20); // 5 retries: fine
    QCOMPARE(climbing.size(), 0);
    run(ChipLink::RetryWindow, 5); // 20 per window
    run(ChipLink::RetryWindow, 4); // 25: the count of the last window, not of the first one high
    // Each window above the limit emits retryRateClimbing with that window's own count. A rate
    // that stays high therefore signals again with the new number rather than only once.
    QCOMPARE(climbing.size(), 2);
    QCOMPARE(climbing.at(0).value(0).toInt(), 20);
    QCOMPARE(climbing.at(1).value(0).toInt(), 25);
    QCOMPARE(settled.size(), 0);
    // A calm window after climbing emits retryRateSettled once, and it does not emit another
    // climbing signal.
    run(ChipLink::RetryWindow, 0);
    QCOMPARE(settled.size(), 1);
    QCOMPARE(climbing.size(), 2);
    run(ChipLink::RetryWindow, 5); // climbs again after a calm window
    QCOMPARE(climbing.size(), 3);
}

void tst_ChipLink::verifyWrites_data()
{
    QTest::addColumn<bool>("verify");
    QTest::addColumn<bool>("testMode");
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("written");
    // differing is the expected fourth argument of writeMismatch. 0 means writeVerified is
    // expected instead, and -1 means verification is off, so neither signal fires.
    QTest::addColumn<int>("differing"); // -1: no verdict
    QTest::addColumn<QStringList>("trace");

    // With verification on, the SMBus write and its status are followed by a read-back of the same
    // register over the same route.
    const QStringList smbus{"SMB_WRITE_WORD:0", "WRITE_STATUS:0", "SMB_READ_WORD:0"};
    QTest::newRow("off: the write alone")
        << false << false << 0x14 << 0x0800 << 0x0840 << -1 << QStringList{"SMB_WRITE_WORD:0", "WRITE_STATUS:0"};
    QTest::newRow("kept") << true << false << 0x14 << 0 << 0x0840 << 0 << smbus;
    QTest::newRow("bits the chip drops do not count") << true << false << 0x14 << 0 << 0xFFFF << 0 << smbus;
    QTest::newRow("charge option bit 2 does not count") << true << false << 0x12 << 0 << 0xF906 << 0 << smbus;
    QTest::newRow("a held bit differs") << true << false << 0x14 << 0x0800 << 0x0840 << 0x0800 << smbus;
    QTest::newRow("held bits of charge option") << true << false << 0x12 << 0x0300 << 0xFA06 << 0x0300 << smbus;
    // In test mode the write and its read-back both go as I2C blocks, with no WRITE_STATUS step
    // between them.
    QTest::newRow("test mode reads back over I2C")
        << true << true << 0x15 << 0x4000 << 0x41A0 << 0x4000 << QStringList{"I2C_WRITE_BLOCK:0", "I2C_READ_BLOCK:0"};
}

void tst_ChipLink::verifyWrites()
{
    QFETCH(bool, verify);
    QFETCH(bool, testMode);
    QFETCH(int, reg);
    QFETCH(int, held);
    QFETCH(int, written);
    QFETCH(int, differing);
    QFETCH(QStringList, trace);

    SimulatedBoard board;
    ChipLink link(board);
    QVERIFY(link.openFirstFreeDevice());
    // Test mode is entered by writing the enter word over I2C and then telling the link. The
    // journal is cleared afterwards, so this entry write is not part of the trace.
    if (testMode) {
        QCOMPARE(link.writeI2CWord(Chip::SmbusAddress, Chip::TestModeRegister, Chip::TestModeEnterWord), 0);
        link.setTestModeActive(true);
    }
    board.chip().holdBits(quint8(reg), quint16(held));
    board.clearJournal();
    link.setVerifyWrites(verify);
    QSignalSpy mismatch(&link, &ChipLink::writeMismatch);
    QSignalSpy verified(&link, &ChipLink::writeVerified);

    QCOMPARE(link.writeChargerWord(quint8(reg), quint16(written)), 0);
    QCOMPARE(operations(board), trace);
    // Exactly one of the two signals is expected when differing is 0 or positive, and neither is
    // expected when it is -1.
    QCOMPARE(mismatch.size(), differing > 0 ? 1 : 0);
    QCOMPARE(verified.size(), differing == 0 ? 1 : 0);
    if (differing > 0) {
        QCOMPARE(mismatch.first().value(0).toInt(), reg);
        QCOMPARE(mismatch.first().value(1).toInt(), written);
        QCOMPARE(mismatch.first().value(3).toInt(), differing);
    }
}

QTEST_GUILESS_MAIN(tst_ChipLink)
#include "tst_chiplink.moc"
