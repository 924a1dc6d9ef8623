// What the self-drawn parts of the panels show: a bit cell and its caption,
// drawn from a kept layout, must show what a bordered label or plain text
// would.
#include "panels/BitCell.h"
#include "panels/BitDigit.h"
#include "panels/BitRow.h"

#include <QPainter>
#include <QTest>

class tst_PanelDrawing : public QObject
{
    Q_OBJECT

private slots:
    void digitsMatchPlainText_data();
    void digitsMatchPlainText();
    void cellShowsItsColourAndBorder_data();
    void cellShowsItsColourAndBorder();
};

void tst_PanelDrawing::digitsMatchPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pointSize");
    QTest::newRow("1 at 8 points") << "1" << 8;
    QTest::newRow("0 at 8 points") << "0" << 8;
    // Laid out once per font: a new size is not drawn from the old layout.
    QTest::newRow("1 at 14 points") << "1" << 14;
    QTest::newRow("0 at 14 points") << "0" << 14;
}

// A bit cell's caption, drawn from its kept layout, is the caption that
// plain centred text draws.
void tst_PanelDrawing::digitsMatchPlainText()
{
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    QFont font;
    font.setPointSize(pointSize);
    const QRect area(0, 0, 33, 33);
    QImage shown(area.size(), QImage::Format_RGB32);
    QImage expected(area.size(), QImage::Format_RGB32);
    for (QImage *image : {&shown, &expected}) {
        image->fill(Qt::white);
        QPainter painter(image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        if (image == &shown)
            BitDigit::draw(painter, area, text);
        else
            painter.drawText(area, Qt::AlignCenter, text);
    }
    QCOMPARE(shown, expected);
}

void tst_PanelDrawing::cellShowsItsColourAndBorder_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("text");
    QTest::newRow("not read yet: the text background") << QColor() << "0";
    QTest::newRow("set: green") << BitRow::Green << "1";
    QTest::newRow("clear: red") << BitRow::Red << "0";
}

void tst_PanelDrawing::cellShowsItsColourAndBorder()
{
    QFETCH(QColor, colour);
    QFETCH(QString, text);
    BitCell cell(nullptr);
    cell.resize(33, 33);
    cell.setText(text);
    cell.setColour(colour);
    const QImage image = cell.grab().toImage();
    const QColor back = colour.isValid() ? colour : cell.palette().color(QPalette::Base);
    QCOMPARE(image.pixelColor(4, 4), back);
    for (const QPoint &edge : {QPoint(16, 0), QPoint(0, 16), QPoint(16, 32), QPoint(32, 16)})
        QCOMPARE(image.pixelColor(edge), cell.palette().color(QPalette::WindowText));
    // The caption is there: some pixel in the middle differs from the back.
    bool drawn = false;
    for (int x = 10; x < 23; ++x)
        drawn = drawn || image.pixelColor(x, 16) != back;
    QVERIFY(drawn);
}

QTEST_MAIN(tst_PanelDrawing)
#include "tst_paneldrawing.moc"
