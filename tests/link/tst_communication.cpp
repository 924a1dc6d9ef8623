// The transactions through the chip link: the word on the adapter's terms, the
// retry policy, the two-byte I2C transfers and the routing by bus mode,
// checked on the exact calls that reach the adapter control.
#include "link/ChipLink.h"
#include "support/ScriptedAdapter.h"

#include <QTest>

namespace {
// A link on a scripted adapter.
struct Bench
{
    ScriptedAdapter adapter;
    // The adapter is declared before the link, so it is already constructed when the link is bound
    // to it. The adapter records each call it receives in calls (operation, reg, address, value,
    // bytes) for the tests to inspect. Its scripted fields (statuses, writeStatuses, wordToRead,
    // blockToRead, byteToRead, freeCount, freeNames) decide what the link gets back.
    ChipLink link{adapter};
};
} // namespace

class tst_Communication : public QObject
{
    Q_OBJECT

private slots:
    void smbusReadSplitsTheSignedWord();
    void smbusWritePassesTheSignedWordOnEveryAttempt();
    void smbusWriteStatusFailureIsRetried();
    void retryPolicy_data();
    void retryPolicy();
    void failedReadsAndTheCallersWord();
    void i2cWordReadSetsBit7_data();
    void i2cWordReadSetsBit7();
    void i2cWordWriteSendsLsbFirst();
    void routingFollowsTheBusMode_data();
    void routingFollowsTheBusMode();
    void opening_data();
    void opening();
    void i2cByteReadKeepsTheLowByte();
};

void tst_Communication::smbusReadSplitsTheSignedWord()
{
    Bench bench;
    // 0xF902 is 63746, and 63746 − 65536 = −1790. The link must reinterpret the signed value bit
    // for bit, so the caller sees 0xF902 and not a clipped or sign-extended number.
    bench.adapter.wordToRead = -1790; // 0xF902 as the control hands it over
    quint16 word = 0;
    QCOMPARE(bench.link.readChargerWord(0x12, word), 0);
    QCOMPARE(word, quint16(0xF902));
    QCOMPARE(bench.adapter.calls.first().reg, 0x12);
    // 18 is the same address that routingFollowsTheBusMode expects for SMBus-mode calls.
    QCOMPARE(bench.adapter.calls.first().address, 18);
}

void tst_Communication::smbusWritePassesTheSignedWordOnEveryAttempt()
{
    Bench bench;
    // Four failing statuses use up every attempt. 0x8000 as a signed 16-bit value is −32768, so
    // each retried call must carry that same value.
    bench.adapter.statuses = {2, 2, 2, 2};
    QCOMPARE(bench.link.writeChargerWord(0x14, 0x8000), 2);
    // Four calls is the attempt limit; the "no success" rows of retryPolicy expect the same count.
    QCOMPARE(bench.adapter.count("smbWrite"), 4);
    for (const auto &call : std::as_const(bench.adapter.calls))
        QCOMPARE(call.value, -32768);
}

void tst_Communication::smbusWriteStatusFailureIsRetried()
{
    Bench bench;
    // Only the status check fails, and only once. The first smbWrite goes through, but writeStatus
    // returns 2, so the whole write is repeated. The second round succeeds, which gives two calls
    // of each kind and an overall status of 0.
    bench.adapter.writeStatuses = {2};
    QCOMPARE(bench.link.writeChargerWord(0x15, 0x41A0), 0);
    QCOMPARE(bench.adapter.count("smbWrite"), 2);
    QCOMPARE(bench.adapter.count("writeStatus"), 2);
}

void tst_Communication::retryPolicy_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("expectedCalls");
    QTest::addColumn<int>("expectedStatus");

    // Each operation gets three rows: success on the first try, success after two failures, and
    // four failures in a row.
    for (const char *operation : {"smbRead", "smbWrite", "i2cRead", "i2cWrite"}) {
        // I2C operations reach the adapter as block calls, so "i2cRead" becomes "i2cReadBlock" and
        // "i2cWrite" becomes "i2cWriteBlock". Replacing "Read" has no effect on "i2cWrite", so
        // each name changes only once. SMBus names stay as they are.
        const QString call =
            QString::fromLatin1(operation).startsWith("i2c")
                ? QString::fromLatin1(operation).replace("Read", "ReadBlock").replace("Write", "WriteBlock")
                : QString::fromLatin1(operation);
        QTest::addRow("%s first attempt", operation) << operation << call << 0 << 1 << 0;
        QTest::addRow("%s third attempt", operation) << operation << call << 2 << 3 << 0;
        // The four failures return 4, 5, 6 and 7 (see the loop below). Expecting 7 shows that the
        // link reports the status of its last attempt.
        QTest::addRow("%s no success", operation) << operation << call << 4 << 4 << 7;
    }
}

void tst_Communication::retryPolicy()
{
    QFETCH(QString, operation);
    QFETCH(QString, call);
    QFETCH(int, failures);
    QFETCH(int, expectedCalls);
    QFETCH(int, expectedStatus);

    Bench bench;
    // An I2C read that succeeds needs a two-byte block to hand back.
    bench.adapter.blockToRead = QByteArray(2, '\0');
    for (int i = 0; i < failures; ++i)
        bench.adapter.statuses << qint16(i + 4); // the fourth failure gives 7
    ChipLink &link = bench.link;
    quint16 word = 0;
    // Starting at −1 makes an unassigned status fail the compare.
    qint32 status = -1;
    if (operation == "smbRead")
        status = link.readChargerWord(0x14, word);
    else if (operation == "smbWrite")
        status = link.writeChargerWord(0x14, 0x0200);
    else if (operation == "i2cRead")
        status = link.readI2CWord(Chip::TestModeAddress, 0x14, word);
    else
        status = link.writeI2CWord(Chip::TestModeAddress, 0x14, 0x0200);

    QCOMPARE(bench.adapter.count(call), expectedCalls);
    QCOMPARE(status, expectedStatus);
}

void tst_Communication::failedReadsAndTheCallersWord()
{
    Bench bench;
    // Eight failures cover the four attempts of each of the two reads below.
    bench.adapter.statuses = {3, 3, 3, 3, 3, 3, 3, 3};

    quint16 word = 0xAABB;
    QVERIFY(bench.link.readChargerWord(0x15, word) != 0);
    // A failed SMBus read leaves the caller's word as it was.
    QCOMPARE(word, quint16(0xAABB));

    // A failed I2C word read hands back what the buffer holds: its zeros.
    QVERIFY(bench.link.readI2CWord(Chip::TestModeAddress, 0x15, word) != 0);
    QCOMPARE(word, quint16(0));
}

void tst_Communication::i2cWordReadSetsBit7_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("sent");
    QTest::newRow("test mode 0") << 0x01 << 0x81;
    QTest::newRow("charge current") << 0x14 << 0x94;
    // Bit 7 is ORed into the register on a read: 0x01 gives 0x81 and 0x14 gives 0x94. 0xFF already
    // has bit 7 set, so it is sent unchanged.
    QTest::newRow("device id, bit 7 already set") << 0xFF << 0xFF;
}

void tst_Communication::i2cWordReadSetsBit7()
{
    QFETCH(int, reg);
    QFETCH(int, sent);
    Bench bench;
    // The bytes 0x34 then 0x12 come low byte first, so the word is 0x1234.
    bench.adapter.blockToRead = QByteArray("\x34\x12", 2);
    quint16 word = 0;
    QCOMPARE(bench.link.readI2CWord(Chip::TestModeAddress, quint8(reg), word), 0);
    const auto &call = bench.adapter.calls.first();
    QCOMPARE(call.reg, sent);
    QCOMPARE(call.value, 2);                   // the byte count
    QCOMPARE(call.bytes, QByteArray(2, '\0')); // a two-byte array, zeros on entry
    // Address 1 is the test-mode address; the routing rows expect it too.
    QCOMPARE(call.address, 1);
    QCOMPARE(word, quint16(0x1234));
}

void tst_Communication::i2cWordWriteSendsLsbFirst()
{
    Bench bench;
    // 0x8001 goes out as 0x01 then 0x80, low byte first.
    QCOMPARE(bench.link.writeI2CWord(Chip::TestModeAddress, 0x01, 0x8001), 0);
    QCOMPARE(bench.adapter.calls.first().reg, 0x01); // no bit 7 on a write
    QCOMPARE(bench.adapter.calls.first().bytes, QByteArray("\x01\x80", 2));
    QCOMPARE(bench.adapter.calls.first().address, 1);
}

void tst_Communication::routingFollowsTheBusMode_data()
{
    QTest::addColumn<bool>("testMode");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("address");
    QTest::newRow("read, SMBus") << false << false << "smbRead" << 18;
    QTest::newRow("write, SMBus") << false << true << "smbWrite" << 18;
    QTest::newRow("read, test mode") << true << false << "i2cReadBlock" << 1;
    QTest::newRow("write, test mode") << true << true << "i2cWriteBlock" << 1;
}

void tst_Communication::routingFollowsTheBusMode()
{
    QFETCH(bool, testMode);
    QFETCH(bool, write);
    QFETCH(QString, call);
    QFETCH(int, address);
    Bench bench;
    bench.adapter.blockToRead = QByteArray(2, '\0');
    ChipLink &link = bench.link;
    // The bus mode decides how charger words travel: SMBus calls at 18 when it is off, I2C block
    // calls at 1 when it is on.
    link.setTestModeActive(testMode);
    quint16 word = 0;
    // Whatever the last transaction left as the device address.
    QCOMPARE(link.readI2CWord(testMode ? Chip::SmbusAddress : Chip::TestModeAddress, 0x00, word), 0);
    // Clearing the record makes first() the charger call under test.
    bench.adapter.calls.clear();
    const qint32 status = write ? link.writeChargerWord(0x15, 0x41A0) : link.readChargerWord(0x15, word);
    QCOMPARE(status, 0);
    QCOMPARE(bench.adapter.calls.first().operation, call);
    QCOMPARE(bench.adapter.calls.first().address, address);
    // targetAddress reports the address of the most recent transaction.
    QCOMPARE(int(link.targetAddress()), address);
}

void tst_Communication::opening_data()
{
    QTest::addColumn<int>("freeCount");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("opened"); // empty: no open call
    // freeCount is the number of free adapters listed; names is the comma-separated list of their
    // names.
    QTest::newRow("no free adapter") << 0 << ""
                                     << "";
    QTest::newRow("one name") << 1 << "i2c-7 CP2112"
                              << "i2c-7 CP2112";
    // With two free adapters, only the first name is opened.
    QTest::newRow("two names") << 2 << "i2c-7 CP2112,i2c-9 MCP2221"
                               << "i2c-7 CP2112";
}

void tst_Communication::opening()
{
    QFETCH(int, freeCount);
    QFETCH(QString, names);
    QFETCH(QString, opened);
    Bench bench;
    bench.adapter.freeCount = freeCount;
    bench.adapter.freeNames = names;
    // openFirstFreeDevice returns whether an adapter was opened.
    QCOMPARE(bench.link.openFirstFreeDevice(), !opened.isEmpty());
    // The listing is always the first call, even when nothing is opened afterwards.
    QCOMPARE(bench.adapter.calls.first().value, 1); // the constant handed to the listing
    QCOMPARE(bench.adapter.count("open"), opened.isEmpty() ? 0 : 1);
    QCOMPARE(bench.link.adapterName(), opened);
    QCOMPARE(bench.link.state(), opened.isEmpty() ? ChipLink::State::Closed : ChipLink::State::Open);
    if (!opened.isEmpty())
        QCOMPARE(QString::fromUtf8(bench.adapter.calls.last().bytes), opened);
}

void tst_Communication::i2cByteReadKeepsTheLowByte()
{
    Bench bench;
    // 0x1A5 is wider than a byte; only its low byte, 0xA5, may reach data.
    bench.adapter.byteToRead = 0x1A5;
    quint8 data = 0x11;
    QCOMPARE(bench.link.readI2CByte(0x0A, data), 0);
    QCOMPARE(data, quint8(0xA5));
    // The byte's earlier value, 0x11, is passed in as the call's value.
    QCOMPARE(bench.adapter.calls.first().value, 0x11); // the current byte goes in
    QCOMPARE(bench.adapter.calls.first().reg, 0x0A);
}

QTEST_GUILESS_MAIN(tst_Communication)
#include "tst_communication.moc"
