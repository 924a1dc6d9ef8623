// The bit row widget: captions, colours, clicks and the suppression of clicks.
#include "panels/BitRow.h"
#include "panels/PanelState.h"
#include "support/PanelProbe.h"

#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class tst_BitRow : public QObject
{
    Q_OBJECT

private slots:
    void setFromNumber_data();
    void setFromNumber();
    void click_data();
    void click();
    void clickWhileSuppressedDoesNothing();
    void namesAndOrder();
    void recolouredTogglesKeepTheRowsFont();
    void batchRepaintsOnlyWhatEndsDifferent();
    void togglesShowTheirColourAndOutline_data();
    void togglesShowTheirColourAndOutline();
};

namespace {
// A row like Charge Current's: bits 6 to 12 active.
struct RowFixture
{
    // The row and the test share this state: setting SuppressBitEvents on it stops the row from
    // reacting to clicks.
    PanelState state;
    QWidget parent;
    // Members are built in declaration order, so the state and the parent exist before the row.
    // The name "chkTest" also becomes the prefix of each toggle's name, "chkTest_<bit>".
    BitRow row{QStringLiteral("chkTest"), state, &parent};
    // 0x1FC0 is binary 0001 1111 1100 0000, which sets bits 6 to 12.
    RowFixture() { row.setActiveMask(0x1FC0); }
};
} // namespace

void tst_BitRow::setFromNumber_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("captions");
    // Captions are listed bit 15 first: 100 is 0x64, which is binary 1100100 in the low bits.
    QTest::newRow("0") << qint64(0) << "0000000000000000";
    QTest::newRow("100") << qint64(100) << "0000000001100100";
    QTest::newRow("65535") << qint64(65535) << "1111111111111111";
    // Numbers above 65535 saturate to all ones rather than wrapping; 65536 would wrap to 0.
    QTest::newRow("65536") << qint64(65536) << "1111111111111111";
    QTest::newRow("99999") << qint64(99999) << "1111111111111111";
}

void tst_BitRow::setFromNumber()
{
    QFETCH(qint64, number);
    QFETCH(QString, captions);
    RowFixture f;
    f.row.SetRowFromNumber(number);
    QCOMPARE(PanelProbe::captions(f.row), captions);
    const quint16 value = f.row.RowValue();
    QCOMPARE(value, Word::wordFromNumber(number));
    for (int bit = 0; bit < 16; ++bit) {
        const bool on = Word::bitOf(value, bit);
        QCOMPARE(f.row.toggle(bit)->isChecked(), on);
        // An inactive bit is grey whatever its value. An active bit is green when set and red when
        // clear.
        const QColor expected = !f.row.isActive(bit) ? BitRow::Grey : on ? BitRow::Green : BitRow::Red;
        QCOMPARE(f.row.colour(bit), expected);
    }
}

void tst_BitRow::click_data()
{
    QTest::addColumn<int>("bit");
    QTest::addColumn<QColor>("onColour");
    QTest::addColumn<QColor>("offColour");
    QTest::newRow("active bit 9") << 9 << BitRow::Green << BitRow::Red;
    // Bit 2 lies outside the mask, so it stays grey in both states, yet clicking it still changes
    // the value.
    QTest::newRow("inactive bit 2") << 2 << BitRow::Grey << BitRow::Grey;
}

void tst_BitRow::click()
{
    QFETCH(int, bit);
    QFETCH(QColor, onColour);
    QFETCH(QColor, offColour);
    RowFixture f;
    QSignalSpy clicked(&f.row, &BitRow::bitClicked);
    QTest::mouseClick(f.row.toggle(bit), Qt::LeftButton);
    // The row starts at zero, so one click leaves exactly this bit set.
    QCOMPARE(f.row.RowValue(), quint16(1u << bit));
    QCOMPARE(f.row.toggle(bit)->text(), QString("1"));
    QCOMPARE(f.row.colour(bit), onColour);
    QTest::mouseClick(f.row.toggle(bit), Qt::LeftButton);
    QCOMPARE(f.row.RowValue(), quint16(0));
    QCOMPARE(f.row.toggle(bit)->text(), QString("0"));
    QCOMPARE(f.row.colour(bit), offColour);
    QCOMPARE(clicked.size(), 2);
    // The signal carries the index of the clicked bit.
    QCOMPARE(clicked.at(0).at(0).toInt(), bit);
}

void tst_BitRow::clickWhileSuppressedDoesNothing()
{
    RowFixture f;
    QSignalSpy clicked(&f.row, &BitRow::bitClicked);
    f.state.SuppressBitEvents = true;
    f.row.toggle(9)->click();
    QCOMPARE(clicked.size(), 0);
    // Bit 9 is active and still clear, so it keeps caption "0" and colour red.
    QCOMPARE(f.row.toggle(9)->text(), QString("0"));
    QCOMPARE(f.row.colour(9), BitRow::Red);
}

void tst_BitRow::namesAndOrder()
{
    RowFixture f;
    QCOMPARE(f.row.objectName(), QString("chkTest"));
    QCOMPARE(f.row.toggle(9)->objectName(), QString("chkTest_9"));
    // Toggles are laid out with bit 15 on the left and bit 0 on the right.
    QVERIFY(f.row.toggle(15)->x() < f.row.toggle(14)->x());
    QVERIFY(f.row.toggle(1)->x() < f.row.toggle(0)->x());
}

void tst_BitRow::recolouredTogglesKeepTheRowsFont()
{
    PanelState state;
    QWidget parent;
    QFont small = parent.font();
    // The toggles take the parent's 7-point font; recolouring a toggle must not reset it to the
    // default size.
    small.setPointSize(7);
    parent.setFont(small);
    BitRow row(QStringLiteral("chkTest"), state, &parent);
    row.setActiveMask(0x00FF);
    // With mask 0x00FF, bits 0–3 become green and bits 4–7 stay red. Bits 8–15 stay grey even
    // though bits 8–11 are set.
    row.SetRowFromWord(0x0F0F); // some toggles change colour, others keep theirs
    for (int bit = 0; bit < Word::BitCount; ++bit)
        QCOMPARE(row.toggle(bit)->font().pointSize(), 7);
}

// The log's way with Charge Option: every bit active, the word, then bit 4
// grey again. A toggle that ends as it began is not restyled on the way.
void tst_BitRow::batchRepaintsOnlyWhatEndsDifferent()
{
    RowFixture f;
    f.parent.show(); // polished toggles, as in the window
    // 0xFFEF activates every bit except bit 4. With word 0x0001, bit 0 is green, bit 4 is grey and
    // the rest are red.
    f.row.setActiveMask(0xFFEF);
    f.row.SetRowFromWord(0x0001);
    QList<QObject *> recoloured;
    for (int bit = 0; bit < Word::BitCount; ++bit) {
        BitToggle *toggle = f.row.toggle(bit);
        connect(toggle, &BitToggle::colourChanged, toggle, [&recoloured, toggle] { recoloured << toggle; });
    }
    {
        // While the batch lives, restyling is held back. When it leaves scope, only toggles whose
        // final colour differs from their starting colour emit colourChanged.
        const BitRow::Batch batch(f.row);
        f.row.setActiveMask(0xFFFF);
        // Inside the batch, bit 4 becomes active and bit 1 becomes set. Bit 4 is then deactivated
        // again, so it ends where it began.
        f.row.SetRowFromWord(0x0003);
        QCOMPARE(f.row.toggle(4)->colour(), BitRow::Grey); // held back
        f.row.setActive(4, false);
    }
    QCOMPARE(recoloured, QList<QObject *>{f.row.toggle(1)}); // red to green; bit 4 stayed grey
    QCOMPARE(f.row.colour(1), BitRow::Green);
    QCOMPARE(f.row.toggle(1)->text(), QString("1"));
    QCOMPARE(f.row.colour(4), BitRow::Grey);
}

void tst_BitRow::togglesShowTheirColourAndOutline_data()
{
    QTest::addColumn<int>("bit");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("marked");
    QTest::newRow("set and active: green") << 6 << BitRow::Green << false;
    QTest::newRow("clear and active: red") << 7 << BitRow::Red << false;
    QTest::newRow("set and not used: grey") << 15 << BitRow::Grey << false;
    QTest::newRow("marked: outlined, still green") << 6 << BitRow::Green << true;
}

// What a toggle draws: its colour behind the caption, its border, and the
// dashed outline of a verified write that read back differently.
void tst_BitRow::togglesShowTheirColourAndOutline()
{
    QFETCH(int, bit);
    QFETCH(QColor, colour);
    QFETCH(bool, marked);
    RowFixture f;
    // 0x8040 sets bits 15 and 6. Under mask 0x1FC0, bit 6 is green, bit 7 is red, and bit 15 is
    // grey because it is inactive.
    f.row.SetRowFromWord(0x8040);
    // The argument is a mask of bits to outline; 0 outlines none.
    f.row.markMismatch(marked ? quint16(1u << bit) : 0);
    const QImage image = f.row.toggle(bit)->grab().toImage();
    QCOMPARE(image.pixelColor(image.width() / 2, 4), colour); // above the caption
    const QColor edge = image.pixelColor(image.width() / 2, 0);
    // Pixel (1,1) lies on the toggle's outer corner; a marked toggle draws it black.
    const QColor border = image.pixelColor(1, 1);
    if (marked) {
        QCOMPARE(border, QColor(Qt::black));
    } else {
        // Without the mark, the top edge is a border darker than the fill.
        QVERIFY2(edge != colour && edge.lightness() < colour.lightness(), qPrintable(edge.name()));
        QCOMPARE(image.pixelColor(4, 4), colour);
    }
}

QTEST_MAIN(tst_BitRow)
#include "tst_bitrow.moc"
