// Choosing a part dresses the window for it and talks to nobody.
#include "chip/PartTable.h"
#include "panels/BitRow.h"
#include "support/PanelProbe.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

class tst_Personalities : public QObject
{
    Q_OBJECT

private slots:
    void choosePart_data();
    void choosePart();
    void backToPart0RestoresTheLook();
};

void tst_Personalities::choosePart_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<QList<int>>("greyBits");
    QTest::addColumn<QString>("bit15Tip");
    QTest::addColumn<QString>("bit8Tip");
    QTest::addColumn<QString>("dpmCaption");
    QTest::addColumn<QString>("partNumber");
    const QString input = "Input Current (Addr 0x3F)";
    const QString f1 = "IFAULT_HI 0: disable; 1: 750mV";
    // Each row gives the part index, the Charge Option bits that turn grey, the tooltips of bits
    // 15 and 8, the DPM group title and the part-number label.
    QTest::newRow("mz5101") << 0 << QList<int>{} << "ACOK next time delay 0: 150ms; 1: 1.3s" << f1 << input
                            << "0x000B 5101";
    // Part 1 greys bit 4 and renames the DPM group.
    QTest::newRow("mz5102") << 1 << QList<int>{4} << "ACPRES deglitch time 0: 1.3s; 1: 0s" << f1
                            << "Discharge Current (Addr 0x3F)"
                            << "0x000E 5102";
    QTest::newRow("mz5103") << 2 << QList<int>{} << "/ACOK next time delay 0: 2ms; 1: 1.3s" << f1 << input
                            << "0x000D 5103";
    QTest::newRow("mz5104") << 3 << QList<int>{} << "ACPRES next time delay 0: 150ms; 1: 1.3s" << f1 << input
                            << "0x000F 5104";
    // Part 4 greys bits 15 and 4, so bit 15's tooltip becomes "Not In Use".
    QTest::newRow("mz5120") << 4 << QList<int>{15, 4} << "Not In Use"
                            << "IFAULT_HI 0: 500mV; 1: 750mV" << input << "0x000C 5120";
    QTest::newRow("mz5091A") << 5 << QList<int>{3, 2} << "ACOK next time delay 0: 150ms; 1: 1.3s" << f1 << input
                             << "0x000B 5091A";
    QTest::newRow("mz5093") << 6 << QList<int>{12, 11, 3, 2} << "/ACOK next time delay 0: 2ms; 1: 1.3s" << f1 << input
                            << "0x001D 5093";
    QTest::newRow("mz5094") << 7 << QList<int>{3, 2} << "ACPRES next time delay 0: 150ms; 1: 1.3s" << f1 << input
                            << "0x000F 5094";
}

void tst_Personalities::choosePart()
{
    QFETCH(int, part);
    QFETCH(QList<int>, greyBits);
    QFETCH(QString, bit15Tip);
    QFETCH(QString, bit8Tip);
    QFETCH(QString, dpmCaption);
    QFETCH(QString, partNumber);
    AppFixture app;
    app.start();
    // Part 0 first, so that every row checks a change made by the table.
    app.find<QRadioButton>("optPartNumber_6")->click();
    app.find<QRadioButton>(QString("optPartNumber_%1").arg(part))->click();

    // SelectedPart reports the index of the last part button clicked.
    QCOMPARE(app.form->SelectedPart(), qint16(part));
    const BitRow &row = PanelProbe::row(app, "chkChargeOption");
    for (int bit = 0; bit < 16; ++bit) {
        const bool grey = greyBits.contains(bit);
        // Bits that are not greyed keep the colour given by the start word 0xF902.
        const QColor byState = Word::bitOf(0xF902, bit) ? BitRow::Green : BitRow::Red;
        QCOMPARE(row.colour(bit), grey ? BitRow::Grey : byState);
        if (grey)
            QCOMPARE(row.toggle(bit)->toolTip(), QString("Not In Use"));
    }
    QCOMPARE(row.toggle(15)->toolTip(), bit15Tip);
    QCOMPARE(row.toggle(8)->toolTip(), bit8Tip);
    QCOMPARE(app.find<QGroupBox>("frmDPM")->title(), dpmCaption);
    QCOMPARE(app.find<QLabel>("lblPartNumber")->text(), partNumber);

    // Presentation only: no state changes and nothing on the bus.
    QCOMPARE(PanelProbe::captions(row), QString("1111100100000010"));
    QCOMPARE(app.find<QLineEdit>("txtChargeOption")->text(), QString("F902"));
    // The Input Current row keeps its start word, 0x1000.
    QCOMPARE(PanelProbe::row(app, "chkInputCurrent").RowValue(), quint16(0x1000));
    QVERIFY(app.transactions().isEmpty());
}

void tst_Personalities::backToPart0RestoresTheLook()
{
    AppFixture app;
    app.start();
    app.find<QRadioButton>("optPartNumber_1")->click();
    app.find<QRadioButton>("optPartNumber_0")->click();
    const BitRow &row = PanelProbe::row(app, "chkChargeOption");
    for (int bit = 0; bit < 16; ++bit) {
        // Part 0's own tooltips, from PartTable, are back on every bit, and the colours follow
        // 0xF902 again.
        QCOMPARE(row.toggle(bit)->toolTip(), PartTable::chargeOptionStartTip(bit));
        QCOMPARE(row.colour(bit), Word::bitOf(0xF902, bit) ? BitRow::Green : BitRow::Red);
    }
    // Bit 4, which was greyed under part 1, gets its own description back.
    QVERIFY(row.toggle(4)->toolTip().startsWith("AC adapter present"));
    QCOMPARE(app.find<QGroupBox>("frmDPM")->title(), QString("Input Current (Addr 0x3F)"));
}

QTEST_MAIN(tst_Personalities)
#include "tst_personalities.moc"
