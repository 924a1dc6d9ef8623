// Registers as the shell and the snapshots name them: keys and addresses,
// value texts as the window's fields take them, bits by name, and which bits
// count when two words are compared.
#include "chip/ChargerRegisters.h"
#include "chip/PartTable.h"
#include "chip/RegisterBits.h"
#include "chip/RegisterValue.h"

#include <QTest>

// Qt Test runs each private slot as a test, and a slot with a _data twin runs once per row that
// the twin adds, reading the row's columns through QFETCH.
class tst_RegisterText : public QObject
{
    Q_OBJECT

private slots:
    void registerNamed_data();
    void registerNamed();
    void parseValue_data();
    void parseValue();
    void bitNames_data();
    void bitNames();
    void ranges();
    void differingBits_data();
    void differingBits();
};

void tst_RegisterText::registerNamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("address"); // -1: none

    QTest::newRow("key") << "input-current" << 0x3F;
    QTest::newRow("address") << "0x14" << 0x14;
    QTest::newRow("address, any case") << "0XfF" << 0xFF;
    // Well-formed hex still finds nothing when no listed register has that address, so 0x01 stays
    // out of reach of the lookup.
    QTest::newRow("test-mode register") << "0x01" << -1;
    // Five hex digits are refused rather than cut to their low 16 bits, which would turn 0x10014
    // into 0x0014 and find Charge Current.
    QTest::newRow("address too wide") << "0x10014" << -1;
    QTest::newRow("address not hex") << "0x1g" << -1;
    QTest::newRow("bare 0x") << "0x" << -1;
    // Only keys and the 0x form match: a caption fails, and so does a key in capitals (next row),
    // so keys are case sensitive while the 0x form is not.
    QTest::newRow("window caption") << "Charge Current" << -1;
    QTest::newRow("key in capitals") << "CHARGE-CURRENT" << -1;
}

void tst_RegisterText::registerNamed()
{
    QFETCH(QString, name);
    QFETCH(int, address);
    const Chip::Register *reg = Chip::registerNamed(name);
    // A missing register maps to -1, so found and not-found rows share one int column.
    QCOMPARE(reg ? int(reg->address) : -1, address);
}

void tst_RegisterText::parseValue_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("word"); // -1: refused

    QTest::newRow("decimal") << "charge-current"
                             << "2048" << 2048;
    QTest::newRow("decimal 0") << "charge-voltage"
                               << "0" << 0;
    QTest::newRow("decimal 65535") << "input-current"
                                   << "65535" << 65535;
    // 65536 is one past the largest 16-bit word and is refused here, while tst_Word shows the
    // field turning the same number into 0xFFFF.
    QTest::newRow("decimal 65536") << "input-current"
                                   << "65536" << -1;
    QTest::newRow("decimal 99999, which the field would clamp") << "input-current"
                                                                << "99999" << -1;
    QTest::newRow("decimal with a sign") << "charge-current"
                                         << "+5" << -1;
    // A decimal register also takes 0x and up to four hex digits: 0x800 is 8 * 256 = 2048.
    QTest::newRow("decimal in hex") << "charge-current"
                                    << "0x800" << 2048;
    QTest::newRow("decimal in hex, five digits") << "charge-current"
                                                 << "0x10000" << -1;
    QTest::newRow("decimal with a space") << "charge-current"
                                          << " 5" << -1;
    QTest::newRow("decimal empty") << "charge-current"
                                   << "" << -1;
    QTest::newRow("decimal huge") << "charge-current"
                                  << "123456789012345678901234567890" << -1;
    // On a hex register bare digits are hexadecimal, and fewer than four are padded high: f9 gives
    // 0x00F9.
    QTest::newRow("hex short") << "charge-option"
                               << "f9" << 0x00F9;
    QTest::newRow("hex four") << "charge-option"
                              << "F902" << 0xF902;
    // Five digits are refused even when the leading one is zero, so the check counts digits rather
    // than testing the value.
    QTest::newRow("hex five") << "charge-option"
                              << "0F902" << -1;
    QTest::newRow("hex with 0x") << "charge-option"
                                 << "0x12" << 0x12;
    QTest::newRow("hex, 0x alone") << "charge-option"
                                   << "0x" << -1;
    QTest::newRow("hex not hex") << "charge-option"
                                 << "F9G2" << -1;
    // A fullwidth nine between ASCII digits must fail, so only ASCII hex digits count.
    QTest::newRow("hex wide character") << "charge-option" << QString::fromUtf8("F９02") << -1;
}

void tst_RegisterText::parseValue()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(int, word);
    QString error;
    // registerNamed's result is dereferenced unchecked, so every key in the rows above must name a
    // register.
    const auto parsed = RegisterValue::parse(*Chip::registerNamed(key), text, error);
    QCOMPARE(parsed ? int(*parsed) : -1, word);
    // The error text is filled exactly when the parse fails and stays empty on success.
    QCOMPARE(error.isEmpty(), word >= 0);
    // Refusals name the key first and quote the whole text last, so the checks can pin both ends
    // without fixing the wording between them.
    if (word < 0)
        QVERIFY2(error.startsWith(key + " takes ") && error.endsWith("'" + text + "'"), qPrintable(error));
}

void tst_RegisterText::bitNames_data()
{
    QTest::addColumn<QString>("key");
    // The part is passed to RegisterBits::names as an int; rows with parts 0, 2 and 4 give
    // different names for Charge Option bits.
    QTest::addColumn<int>("part");
    QTest::addColumn<quint16>("mask");
    QTest::addColumn<QStringList>("names");

    // Names run from the highest set bit down, each led by its number: 0x8187 sets bits 15, 8, 7,
    // 2, 1 and 0.
    QTest::newRow("Charge Option, mz5101")
        << "charge-option" << 0 << quint16(0x8187)
        << QStringList{
               "15 ACOK next time delay", "8 IFAULT_HI", "7 IFAULT_LO", "2 Boost Mode Indication (Read Only)", "1 ACOC",
               "0 Charge Inhibit"};
    // A bit the chosen part has no name for is still listed, as 'not in use', rather than dropped.
    QTest::newRow("Charge Option, a bit the part does not use")
        << "charge-option" << 4 << quint16(0x8010) << QStringList{"15 not in use", "4 not in use"};
    QTest::newRow("Charge Option, mz5103")
        << "charge-option" << 2 << quint16(0x0018) << QStringList{"4 Comparator Threshold", "3 Boost Mode"};
    // Value registers name each bit by its weight in the register's unit: bit 14 is 2^14 = 16384
    // mV and bit 4 is 16 mV.
    QTest::newRow("value register") << "charge-voltage" << 0 << quint16(0x4010)
                                    << QStringList{"14 (16384 mV)", "4 (16 mV)"};
    // An ID has no bit names, so only the numbers show: 0x005A is binary 0101 1010, bits 6, 4, 3
    // and 1.
    QTest::newRow("ID") << "manufacturer-id" << 0 << quint16(0x005A) << QStringList{"6", "4", "3", "1"};
    // An empty mask gives an empty list, not a placeholder.
    QTest::newRow("nothing set") << "charge-current" << 0 << quint16(0) << QStringList{};
}

void tst_RegisterText::bitNames()
{
    QFETCH(QString, key);
    QFETCH(int, part);
    QFETCH(quint16, mask);
    QFETCH(QStringList, names);
    QCOMPARE(RegisterBits::names(*Chip::registerNamed(key), mask, part), names);
}

void tst_RegisterText::ranges()
{
    // ranges writes each run of set bits from the top as high-low and a lone bit as itself: 0xE03F
    // is binary 1110 0000 0011 1111.
    QCOMPARE(RegisterBits::ranges(0xE03F), "15-13, 5-0");
    QCOMPARE(RegisterBits::ranges(0x8001), "15, 0");
    QCOMPARE(RegisterBits::ranges(0xFFFF), "15-0");
    // A zero mask gives the word none, where names gave an empty list.
    QCOMPARE(RegisterBits::ranges(0), "none");
}

void tst_RegisterText::differingBits_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<quint16>("a");
    QTest::addColumn<quint16>("b");
    QTest::addColumn<quint16>("bits");

    // differing XORs the two words and keeps only the bits the register holds: 0x0800 ^ 0x0400 =
    // 0x0C00, bits 11 and 10, both kept.
    QTest::newRow("kept bits") << "charge-current" << quint16(0x0800) << quint16(0x0400) << quint16(0x0C00);
    // These words differ only in 0x0024, bits 5 and 2, which Charge Current does not keep, so the
    // result is 0.
    QTest::newRow("bits the chip drops") << "charge-current" << quint16(0x0864) << quint16(0x0840) << quint16(0);
    // Only bit 2 differs, the read-only boost indication that the read output also lists as not
    // kept, so it does not count.
    QTest::newRow("boost indication") << "charge-option" << quint16(0xF906) << quint16(0xF902) << quint16(0);
    // An ID keeps every bit: 0x000B ^ 0x001D = 0x0016, bits 4, 2 and 1, as the command-line diff
    // also reports.
    QTest::newRow("every bit of an ID") << "device-id" << quint16(0x000B) << quint16(0x001D) << quint16(0x0016);
}

void tst_RegisterText::differingBits()
{
    QFETCH(QString, key);
    QFETCH(quint16, a);
    QFETCH(quint16, b);
    QFETCH(quint16, bits);
    QCOMPARE(RegisterBits::differing(*Chip::registerNamed(key), a, b), bits);
}

// The guiless main is enough, as these checks create no window.
QTEST_GUILESS_MAIN(tst_RegisterText)
#include "tst_registertext.moc"
