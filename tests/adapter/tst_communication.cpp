// The adapter link: byte splitting, the retry policy, the two-byte I2C
// transfers and the routing by bus mode, checked on the exact calls that reach
// the adapter control.
#include "adapter/BusState.h"
#include "adapter/Communication.h"
#include "adapter/frmUSB.h"
#include "support/ScriptedAdapter.h"

#include <QTest>

// Tests frmUSB and Communication on a ScriptedAdapter. The adapter records each call's operation,
// register, address, value and bytes, and returns the scripted statuses and data in turn.
class tst_Communication : public QObject
{
    Q_OBJECT

private slots:
    void smbusReadSplitsTheSignedWord();
    void smbusWritePassesTheSignedWordOnEveryAttempt();
    void smbusWriteStatusFailureIsRetried();
    void retryPolicy_data();
    void retryPolicy();
    void failedReadsAndTheCallersBytes();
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
    ScriptedAdapter adapter;
    adapter.wordToRead = -1790; // 0xF902 as the control hands it over
    BusState bus;
    frmUSB usb(adapter, bus);
    quint8 msb = 0;
    quint8 lsb = 0;
    // The signed word is split into high and low bytes: -1790 is 0xF902, so the MSB is 0xF9 and
    // the LSB is 0x02.
    QCOMPARE(usb.ReadSMBusWord(0x12, msb, lsb), 0);
    QCOMPARE(msb, quint8(0xF9));
    QCOMPARE(lsb, quint8(0x02));
    QCOMPARE(adapter.calls.first().reg, 0x12);
    // With a default BusState, the SMBus read goes to address 18.
    QCOMPARE(adapter.calls.first().address, 18);
}

void tst_Communication::smbusWritePassesTheSignedWordOnEveryAttempt()
{
    ScriptedAdapter adapter;
    // Every attempt fails, and the fourth status, 2, is what is returned.
    adapter.statuses = {2, 2, 2, 2};
    BusState bus;
    frmUSB usb(adapter, bus);
    BusHealth health;
    Communication communication(usb, bus, health);
    // MSB 0x80 and LSB 0x00 form 0x8000, which reaches the control as the signed word -32768 on
    // all four attempts.
    QCOMPARE(communication.SmbWriteWord(0x14, 0x80, 0x00), 2);
    QCOMPARE(adapter.count("smbWrite"), 4);
    for (const auto &call : std::as_const(adapter.calls))
        QCOMPARE(call.value, -32768);
}

void tst_Communication::smbusWriteStatusFailureIsRetried()
{
    ScriptedAdapter adapter;
    // The write itself succeeds, but the status read after it reports 2 once. That counts as a
    // failed attempt, and the second attempt goes through.
    adapter.writeStatuses = {2};
    BusState bus;
    frmUSB usb(adapter, bus);
    BusHealth health;
    Communication communication(usb, bus, health);
    QCOMPARE(communication.SmbWriteWord(0x15, 0x41, 0xA0), 0);
    QCOMPARE(adapter.count("smbWrite"), 2);
    QCOMPARE(adapter.count("writeStatus"), 2);
}

void tst_Communication::retryPolicy_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("expectedCalls");
    QTest::addColumn<int>("expectedStatus");

    // Each operation gets three rows: success at once, success on the third attempt, and four
    // failures. The I2C word operations are counted by the block calls they make.
    for (const char *operation : {"smbRead", "smbWrite", "i2cRead", "i2cWrite"}) {
        const QString call =
            QString::fromLatin1(operation).startsWith("i2c")
                ? QString::fromLatin1(operation).replace("Read", "ReadBlock").replace("Write", "WriteBlock")
                : QString::fromLatin1(operation);
        QTest::addRow("%s first attempt", operation) << operation << call << 0 << 1 << 0;
        QTest::addRow("%s third attempt", operation) << operation << call << 2 << 3 << 0;
        // There are four attempts at most, and the last attempt's status is returned.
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

    ScriptedAdapter adapter;
    // The I2C word read needs two bytes back from its block read.
    adapter.blockToRead = QByteArray(2, '\0');
    // Failure statuses 4, 5, 6 and 7 come in turn, and calls after them succeed, as the
    // third-attempt row relies on.
    for (int i = 0; i < failures; ++i)
        adapter.statuses << qint16(i + 4); // the fourth failure gives 7
    BusState bus;
    frmUSB usb(adapter, bus);
    BusHealth health;
    Communication communication(usb, bus, health);
    quint8 msb = 0;
    quint8 lsb = 0;
    qint32 status = -1;
    if (operation == "smbRead")
        status = communication.SmbReadWord(0x14, msb, lsb);
    else if (operation == "smbWrite")
        status = communication.SmbWriteWord(0x14, 0x02, 0x00);
    else if (operation == "i2cRead")
        status = communication.I2CReadWord(0x14, msb, lsb);
    else
        status = communication.I2CWriteWord(0x14, 0x02, 0x00);

    QCOMPARE(adapter.count(call), expectedCalls);
    QCOMPARE(status, expectedStatus);
}

void tst_Communication::failedReadsAndTheCallersBytes()
{
    ScriptedAdapter adapter;
    // Eight failures cover the SMBus read's four attempts and then the I2C read's four.
    adapter.statuses = {3, 3, 3, 3, 3, 3, 3, 3};
    BusState bus;
    frmUSB usb(adapter, bus);
    BusHealth health;
    Communication communication(usb, bus, health);

    quint8 msb = 0xAA;
    quint8 lsb = 0xBB;
    // A failed SMBus word read leaves the caller's bytes as they were.
    QVERIFY(communication.SmbReadWord(0x15, msb, lsb) != 0);
    QCOMPARE(msb, quint8(0xAA));
    QCOMPARE(lsb, quint8(0xBB));

    // A failed I2C word read hands back what the buffer holds: its zeros.
    QVERIFY(communication.I2CReadWord(0x15, msb, lsb) != 0);
    QCOMPARE(msb, quint8(0));
    QCOMPARE(lsb, quint8(0));
}

void tst_Communication::i2cWordReadSetsBit7_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("sent");
    QTest::newRow("test mode 0") << 0x01 << 0x81;
    QTest::newRow("charge current") << 0x14 << 0x94;
    QTest::newRow("device id, bit 7 already set") << 0xFF << 0xFF;
}

void tst_Communication::i2cWordReadSetsBit7()
{
    QFETCH(int, reg);
    QFETCH(int, sent);
    ScriptedAdapter adapter;
    // Bytes arrive LSB first: 0x34 then 0x12 give MSB 0x12 and LSB 0x34.
    adapter.blockToRead = QByteArray("\x34\x12", 2);
    BusState bus;
    // Test mode is off here, yet the I2C word read goes to TargetAddress as set.
    bus.TargetAddress = 1;
    frmUSB usb(adapter, bus);
    BusHealth health;
    Communication communication(usb, bus, health);
    quint8 msb = 0;
    quint8 lsb = 0;
    // The register goes out with bit 7 set: 0x14 becomes 0x94, while 0xFF stays 0xFF.
    QCOMPARE(communication.I2CReadWord(quint8(reg), msb, lsb), 0);
    const auto &call = adapter.calls.first();
    QCOMPARE(call.reg, sent);
    QCOMPARE(call.value, 2);                   // the byte count
    QCOMPARE(call.bytes, QByteArray(2, '\0')); // a two-byte array, zeros on entry
    QCOMPARE(call.address, 1);
    QCOMPARE(msb, quint8(0x12));
    QCOMPARE(lsb, quint8(0x34));
}

void tst_Communication::i2cWordWriteSendsLsbFirst()
{
    ScriptedAdapter adapter;
    BusState bus;
    bus.TargetAddress = 1;
    frmUSB usb(adapter, bus);
    BusHealth health;
    Communication communication(usb, bus, health);
    QCOMPARE(communication.I2CWriteWord(0x01, 0x80, 0x01), 0);
    QCOMPARE(adapter.calls.first().reg, 0x01); // no bit 7 on a write
    // MSB 0x80 and LSB 0x01 go out as 01 80, low byte first.
    QCOMPARE(adapter.calls.first().bytes, QByteArray("\x01\x80", 2));
}

void tst_Communication::routingFollowsTheBusMode_data()
{
    QTest::addColumn<bool>("testMode");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("address");
    // Outside test mode, charger words go over SMBus to address 18. In test mode they go over I2C
    // block transfers to address 1.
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
    ScriptedAdapter adapter;
    adapter.blockToRead = QByteArray(2, '\0');
    BusState bus;
    bus.TestModeActive = testMode;
    // Each mode is started with the other mode's address, so a passing row shows the routing sets
    // TargetAddress rather than keeping it.
    bus.TargetAddress = testMode ? 18 : 1; // whatever the last transaction left
    frmUSB usb(adapter, bus);
    BusHealth health;
    Communication communication(usb, bus, health);
    quint8 msb = 0;
    quint8 lsb = 0;
    const qint32 status =
        write ? communication.WriteChargerWord(0x15, 0x41, 0xA0) : communication.ReadChargerWord(0x15, msb, lsb);
    QCOMPARE(status, 0);
    QCOMPARE(adapter.calls.first().operation, call);
    QCOMPARE(adapter.calls.first().address, address);
    // The address the routing chose is left in BusState after the call.
    QCOMPARE(int(bus.TargetAddress), address);
}

void tst_Communication::opening_data()
{
    QTest::addColumn<int>("freeCount");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("opened"); // empty: no open call
    // With several free adapters only the first is opened; with none, open is never called.
    QTest::newRow("no free adapter") << 0 << ""
                                     << "";
    QTest::newRow("one name") << 1 << "i2c-7 CP2112"
                              << "i2c-7 CP2112";
    QTest::newRow("two names") << 2 << "i2c-7 CP2112,i2c-9 MCP2221"
                               << "i2c-7 CP2112";
}

void tst_Communication::opening()
{
    QFETCH(int, freeCount);
    QFETCH(QString, names);
    QFETCH(QString, opened);
    ScriptedAdapter adapter;
    // The count and the comma-separated names that the listing hands back.
    adapter.freeCount = freeCount;
    adapter.freeNames = names;
    BusState bus;
    frmUSB usb(adapter, bus);
    // Returns true exactly when an adapter was opened.
    QCOMPARE(usb.OpenFirstFreeDevice(), !opened.isEmpty());
    // The listing is the first recorded call, and it is handed the value 1.
    QCOMPARE(adapter.calls.first().value, 1); // the constant handed to the listing
    QCOMPARE(adapter.count("open"), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(QString::fromUtf8(adapter.calls.last().bytes), opened);
}

void tst_Communication::i2cByteReadKeepsTheLowByte()
{
    ScriptedAdapter adapter;
    // 0x1A5 is wider than a byte, and only 0xA5 reaches data.
    adapter.byteToRead = 0x1A5;
    BusState bus;
    frmUSB usb(adapter, bus);
    BusHealth health;
    Communication communication(usb, bus, health);
    quint8 data = 0x11;
    QCOMPARE(communication.I2CReadRegisterByte(0x0A, data), 0);
    QCOMPARE(data, quint8(0xA5));
    // The byte read is handed data's current value, 0x11.
    QCOMPARE(adapter.calls.first().value, 0x11); // the current byte goes in
    QCOMPARE(adapter.calls.first().reg, 0x0A);
}

QTEST_GUILESS_MAIN(tst_Communication)
#include "tst_communication.moc"
