// The background picture kept as a sky of coloured runs and one drawing must
// show what the whole SVG picture drawn at once shows, pixel for pixel, at
// any size, and paint only where it is asked to.
#include "app/SkyPicture.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSvgRenderer>
#include <QTest>

namespace {
const QString Picture = QStringLiteral(":/pictures/background.svg");

// The picture as one drawing into a pixmap, as the window drew it before.
QImage whole(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    QSvgRenderer renderer(Picture);
    renderer.render(&painter);
    painter.end();
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

QImage drawn(const SkyPicture &picture, const QRegion &area, QColor untouched = Qt::magenta)
{
    QPixmap pixmap(picture.size());
    pixmap.fill(untouched);
    QPainter painter(&pixmap);
    picture.draw(painter, area);
    painter.end();
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}
} // namespace

class tst_SkyPicture : public QObject
{
    Q_OBJECT

private slots:
    void showsTheWholePicture_data();
    void showsTheWholePicture();
    void paintsOnlyTheArea();
    void skyAloneHasOneColourALine();
    void unreadableFileGivesNoPicture();
};

void tst_SkyPicture::showsTheWholePicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("drawingId");
    QTest::newRow("the window's size") << QSize(880, 568) << "board";
    QTest::newRow("larger, stretched") << QSize(1100, 710) << "board";
    QTest::newRow("smaller, odd scale") << QSize(661, 427) << "board";
    QTest::newRow("an element the file lacks") << QSize(880, 568) << "no such element";
}

void tst_SkyPicture::showsTheWholePicture()
{
    QFETCH(QSize, size);
    QFETCH(QString, drawingId);
    const SkyPicture picture = SkyPicture::fromSvg(Picture, size, drawingId);
    QCOMPARE(picture.size(), size);
    const QImage expected = whole(size);
    QCOMPARE(differingPixels(drawn(picture, QRect(QPoint(), size)), expected), 0);
}

// A repaint's area may cut through the drawing and the sky's runs.
void tst_SkyPicture::paintsOnlyTheArea()
{
    const QSize size(880, 568);
    const SkyPicture picture = SkyPicture::fromSvg(Picture, size, QStringLiteral("board"));
    const QRegion area = QRegion(40, 7, 300, 3) + QRegion(700, 300, 170, 41) + QRegion(815, 350, 10, 250);
    const QImage image = drawn(picture, area);
    const QImage expected = whole(size);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb want = area.contains(QPoint(x, y)) ? expected.pixel(x, y) : QColor(Qt::magenta).rgb();
            if (image.pixel(x, y) != want)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

// The test-mode screen's background: the same sky, without the board.
void tst_SkyPicture::skyAloneHasOneColourALine()
{
    const QSize size(880, 568);
    const QImage image = drawn(SkyPicture::fromSvg(Picture, size), QRect(QPoint(), size));
    const QImage expected = whole(size);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (image.pixel(x, y) != expected.pixel(0, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void tst_SkyPicture::unreadableFileGivesNoPicture()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot open file"));
    const SkyPicture picture = SkyPicture::fromSvg(QStringLiteral(":/pictures/missing.svg"), QSize(880, 568));
    QVERIFY(picture.isNull());
    QPixmap pixmap(10, 10);
    QPainter painter(&pixmap);
    picture.draw(painter, QRect(0, 0, 10, 10)); // nothing to draw, and no crash
}

QTEST_MAIN(tst_SkyPicture)
#include "tst_skypicture.moc"
