// What the self-drawn parts of the panels show: a panel box repaints from a
// shared frame picture and a laid-out title, a bit cell and its caption from
// a kept layout; each must show what the style, a bordered label or plain
// text would.
#include "panels/BitCell.h"
#include "panels/BitDigit.h"
#include "panels/BitRow.h"
#include "panels/PanelBox.h"
#include "widgets/PictureBands.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <functional>
#include <memory>

class tst_PanelDrawing : public QObject
{
    Q_OBJECT

private slots:
    void drawsWhatTheStyleDraws_data();
    void drawsWhatTheStyleDraws();
    void digitsMatchPlainText_data();
    void digitsMatchPlainText();
    void cellShowsItsColourAndBorder_data();
    void cellShowsItsColourAndBorder();
    void bandsDrawThePictureInOnePiece_data();
    void bandsDrawThePictureInOnePiece();
};

namespace {
// The largest difference of any colour channel between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// The box on a plain window, all of it or the part of it in `part`, which
// it repaints alone (as behind a control that changed).
QImage picture(QWidget &box, const QRect &part = QRect())
{
    QWidget parent;
    parent.resize(box.size() + QSize(20, 20));
    box.setParent(&parent);
    box.move(10, 10);
    parent.show();
    const QImage image =
        (part.isNull() ? parent.grab() : box.grab(part)).toImage().convertToFormat(QImage::Format_RGB32);
    box.setParent(nullptr);
    return image;
}
} // namespace

void tst_PanelDrawing::drawsWhatTheStyleDraws_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QRect>("part");
    const QRect whole;
    // Across the title and the frame's top left corner, as behind a control there.
    const QRect part(0, 0, 120, 40);
    const QString fusion = QStringLiteral("fusion");
    QTest::newRow("title") << fusion << QString() << "Charge Option (Addr 0x12)" << true << whole;
    QTest::newRow("title, a part") << fusion << QString() << "Charge Option (Addr 0x12)" << true << part;
    // Boxes of one size share the frame, never the title.
    QTest::newRow("another title, same size, a part")
        << fusion << QString() << "Input Current (Addr 0x3F)" << true << part;
    QTest::newRow("title changed after painting") << fusion << "Input Current (Addr 0x3F)"
                                                  << "Input Voltage (Addr 0x3F)" << true << whole;
    QTest::newRow("disabled, a part") << fusion << QString() << "Charge Option (Addr 0x12)" << false << part;
    QTest::newRow("disabled after painting") << fusion << "Charge Option (Addr 0x12)"
                                             << "Charge Option (Addr 0x12)" << false << whole;
    // Behind a field, away from the title.
    QTest::newRow("a part under the title")
        << fusion << QString() << "Charge Option (Addr 0x12)" << true << QRect(150, 40, 200, 25);
    QTest::newRow("mnemonic left to the group box") << fusion << QString() << "&Part Number" << true << whole;
    QTest::newRow("no title, a part") << fusion << QString() << QString() << true << part;
    // Another style places the title its own way: the group box paints.
    QTest::newRow("windows style") << QStringLiteral("windows") << QString() << "Charge Option (Addr 0x12)" << true
                                   << whole;
}

void tst_PanelDrawing::drawsWhatTheStyleDraws()
{
    QFETCH(QString, style);
    QFETCH(QString, first);
    QFETCH(QString, title);
    QFETCH(bool, enabled);
    QFETCH(QRect, part);
    const std::unique_ptr<QStyle> drawing(QStyleFactory::create(style));
    QVERIFY(drawing);
    PanelBox box(first.isEmpty() ? title : first, nullptr);
    QGroupBox reference(title);
    for (QWidget *widget : {static_cast<QWidget *>(&box), static_cast<QWidget *>(&reference)}) {
        widget->setStyle(drawing.get());
        widget->resize(400, 80);
    }
    reference.setEnabled(enabled);
    // A box painted first enabled with the first title, then changed.
    if (!first.isEmpty())
        picture(box);
    box.setTitle(title);
    box.setEnabled(enabled);
    const QImage shown = picture(box, part);
    const QImage expected = picture(reference, part);
    QCOMPARE(shown.size(), expected.size());
    // Copying the frame from a picture may round a colour by one step.
    QVERIFY2(largestDifference(shown, expected) <= 1, qPrintable(QString::number(largestDifference(shown, expected))));
}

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
void tst_PanelDrawing::bandsDrawThePictureInOnePiece_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("translucent");
    QTest::addColumn<QRegion>("area");
    // The repainted area of a panel with opaque controls in it.
    const QRegion holes = QRegion(0, 0, 300, 200) - QRegion(40, 30, 20, 150) - QRegion(100, 30, 21, 150);
    QTest::newRow("frame around controls") << 1.0 << true << holes;
    QTest::newRow("background, taller than a band") << 1.0 << false << QRegion(5, 3, 290, 190);
    QTest::newRow("area beyond the picture") << 1.0 << true << QRegion(250, 150, 200, 200);
    QTest::newRow("double pixels") << 2.0 << true << holes;
    QTest::newRow("one and a half pixels") << 1.5 << true << holes;
}

void tst_PanelDrawing::bandsDrawThePictureInOnePiece()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, translucent);
    QFETCH(QRegion, area);
    // Every pixel differs from its neighbours: a band a line out of place shows.
    QImage source(QSize(300, 200) * ratio, QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y,
                            qRgba(x % 256, y % 256, (x * 7 + y * 13) % 256, translucent ? 64 + (x + y) % 192 : 255));
    QPixmap picture = QPixmap::fromImage(source);
    picture.setDevicePixelRatio(ratio);
    const auto paint = [&](const std::function<void(QPainter &)> &draw) {
        QImage target(QSize(460, 360) * ratio, QImage::Format_RGB32);
        target.setDevicePixelRatio(ratio);
        target.fill(Qt::darkCyan);
        QPainter painter(&target);
        draw(painter);
        return target;
    };
    const QImage banded = paint([&](QPainter &painter) { PictureBands::draw(painter, area, picture); });
    const QImage whole = paint([&](QPainter &painter) {
        painter.setClipRegion(area);
        painter.drawPixmap(0, 0, picture);
    });
    QCOMPARE(banded, whole);
}

#include "tst_paneldrawing.moc"
