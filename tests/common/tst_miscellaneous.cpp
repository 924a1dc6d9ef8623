// The shared text, key and number helpers, whole-file saving and the start-up
// wait.
#include "common/Miscellaneous.h"
#include "support/FakeClock.h"

#include <QTest>
#include <QTimer>

// Table-driven checks of the Miscellaneous helpers, plus three WaitSeconds cases that swap the
// real clock for a FakeClock whose time moves only when it is read.
class tst_Miscellaneous : public QObject
{
    Q_OBJECT

private slots:
    void toHex2_data();
    void toHex2();
    void parseHexText_data();
    void parseHexText();
    void keyFilters_data();
    void keyFilters();
    void secondsToMilliseconds_data();
    void secondsToMilliseconds();
    void waitSecondsZeroRunsNoEvent();
    void waitSecondsRunsEventsUntilDue();
    void waitSecondsEndsAtMidnight();
};

void tst_Miscellaneous::toHex2_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // ToHex2 writes upper-case digits and pads to at least two, so 10 gives "0A" rather than "A".
    QTest::newRow("0") << 0 << "00";
    QTest::newRow("10") << 10 << "0A";
    QTest::newRow("16") << 16 << "10";
    QTest::newRow("255") << 255 << "FF";
    // Values past one byte are not cut to two characters: 256 is 0x100 and keeps all three digits.
    QTest::newRow("256 keeps all digits") << 256 << "100";
}

void tst_Miscellaneous::toHex2()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(Miscellaneous::ToHex2(value), text);
}

void tst_Miscellaneous::parseHexText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // Empty text is not refused; it reads as 0.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("1f") << "1f" << 31;
    QTest::newRow("FF") << "FF" << 255;
    QTest::newRow("a") << "a" << 10;
    // Only one or two hex digits are taken, in either case; anything longer, any sign and any
    // leading space give -1 once cast to int.
    QTest::newRow("three characters") << "100" << -1;
    QTest::newRow("G") << "G" << -1;
    QTest::newRow("sign") << "-1" << -1;
    QTest::newRow("plus") << "+1" << -1;
    QTest::newRow("space") << " 1" << -1;
}

void tst_Miscellaneous::parseHexText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(int(Miscellaneous::ParseHexText(text)), value);
}

void tst_Miscellaneous::keyFilters_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("hexPasses");
    QTest::addColumn<bool>("digitPasses");
    // Each filter returns the key unchanged when it passes and 0 when it is refused, as the
    // comparisons below expect.
    QTest::newRow("F") << int('F') << true << false;
    QTest::newRow("f") << int('f') << true << false;
    QTest::newRow("A") << int('A') << true << false;
    QTest::newRow("7") << int('7') << true << true;
    // Backspace (8) passes both filters, while enter (13) passes neither.
    QTest::newRow("backspace") << 8 << true << true;
    QTest::newRow("g") << int('g') << false << false;
    QTest::newRow(".") << int('.') << false << false;
    QTest::newRow("-") << int('-') << false << false;
    QTest::newRow("enter") << 13 << false << false;
}

void tst_Miscellaneous::keyFilters()
{
    QFETCH(int, key);
    QFETCH(bool, hexPasses);
    QFETCH(bool, digitPasses);
    QCOMPARE(Miscellaneous::FilterHexKey(key), hexPasses ? key : 0);
    QCOMPARE(Miscellaneous::FilterDigitKey(key), digitPasses ? key : 0);
}

void tst_Miscellaneous::secondsToMilliseconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("milliseconds"); // -1: refused
    QTest::newRow("1") << "1" << 32767 << 1000;
    QTest::newRow("0.5") << "0.5" << 32767 << 500;
    // 0.0025 s is 2.5 ms, and the tie rounds to the even 2, not up to 3.
    QTest::newRow("half goes to even") << "0.0025" << 32767 << 2;
    QTest::newRow("32.767 fits") << "32.767" << 32767 << 32767;
    // The limit is inclusive: 32.767 s is 32767 ms and fits, while 33 s is 33000 ms, over 32767,
    // so it is refused.
    QTest::newRow("33 does not fit 16 bits") << "33" << 32767 << -1;
    // With a limit of 65535, 65 s becomes 65000 ms and fits.
    QTest::newRow("65 fits the input-file period") << "65" << 65535 << 65000;
    QTest::newRow("negative") << "-1" << 32767 << -1;
    QTest::newRow("empty") << "" << 32767 << -1;
    QTest::newRow("text") << "abc" << 32767 << -1;
}

void tst_Miscellaneous::secondsToMilliseconds()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(int, milliseconds);
    QCOMPARE(Miscellaneous::SecondsToMilliseconds(text, limit).value_or(-1), milliseconds);
}

void tst_Miscellaneous::waitSecondsZeroRunsNoEvent()
{
    FakeClock clock;
    bool ran = false;
    // The lambda captures the local `ran` by reference, but its context is the test object, which
    // outlives this function.
    QTimer::singleShot(0, this, [&] { ran = true; });
    Miscellaneous::WaitSeconds(0, clock);
    QVERIFY(!ran);
    // This runs the queued single shot now, before `ran` goes out of scope; otherwise it would
    // fire in a later test and write to a dead stack slot.
    QTest::qWait(1);
}

void tst_Miscellaneous::waitSecondsRunsEventsUntilDue()
{
    FakeClock clock;
    // Each reading moves the fake time 100 ms ahead, so one second takes at least 10 readings, as
    // checked below.
    clock.setStepPerReading(100);
    bool ran = false;
    QTimer::singleShot(0, this, [&] { ran = true; });
    Miscellaneous::WaitSeconds(1.0, clock);
    // The queued timer ran, so WaitSeconds processes pending events while it waits.
    QVERIFY(ran);
    QVERIFY(clock.readings() >= 10);
}

void tst_Miscellaneous::waitSecondsEndsAtMidnight()
{
    FakeClock clock;
    // Starting half a second before midnight makes the wait cross a day boundary; the exact count
    // pins where the wait stops, so it cannot run on past it.
    clock.setNow(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59, 500)));
    clock.setStepPerReading(200);
    Miscellaneous::WaitSeconds(1.0, clock);
    QCOMPARE(clock.readings(), 5); // the reading past midnight ends the wait
}

QTEST_GUILESS_MAIN(tst_Miscellaneous)
#include "tst_miscellaneous.moc"
