// The window's icon drawn by our own engine looks as Qt's SVG icon engine
// draws it, at the sizes a window manager asks for and in each mode.
#include "app/SvgIcon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

class tst_SvgIcon : public QObject
{
    Q_OBJECT

private slots:
    void drawsWhatQtDraws_data();
    void drawsWhatQtDraws();
    void oneIconAtManySizes();
    void missingFileGivesNoPicture();
};

void tst_SvgIcon::drawsWhatQtDraws_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::newRow("16") << QSize(16, 16) << QIcon::Normal;
    QTest::newRow("32") << QSize(32, 32) << QIcon::Normal;
    QTest::newRow("128") << QSize(128, 128) << QIcon::Normal;
    QTest::newRow("wide box") << QSize(80, 40) << QIcon::Normal;
    QTest::newRow("disabled") << QSize(32, 32) << QIcon::Disabled;
    QTest::newRow("selected") << QSize(32, 32) << QIcon::Selected;
}

void tst_SvgIcon::drawsWhatQtDraws()
{
    QFETCH(QSize, size);
    QFETCH(QIcon::Mode, mode);
    const QString file = QStringLiteral(":/icons/mz510x-evsw.svg");
    const QImage expected = QIcon(file).pixmap(size, mode).toImage();
    QVERIFY(!expected.isNull());
    QCOMPARE(SvgIcon::icon(file).pixmap(size, mode).toImage(), expected);
}

// A window manager asks one icon for several sizes in turn, and a copy of it
// for more: each is drawn as at the first.
void tst_SvgIcon::oneIconAtManySizes()
{
    const QString file = QStringLiteral(":/icons/mz510x-evsw.svg");
    const QIcon icon = SvgIcon::icon(file);
    for (const int side : {16, 128, 32, 16}) {
        const QImage expected = QIcon(file).pixmap(side, side).toImage();
        QCOMPARE(icon.pixmap(side, side).toImage(), expected);
    }
    QIcon copy = icon;
    copy.addPixmap(QPixmap(8, 8)); // the copy detaches, with its own engine
    QCOMPARE(copy.pixmap(64, 64).toImage(), QIcon(file).pixmap(64, 64).toImage());
}

void tst_SvgIcon::missingFileGivesNoPicture()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot open file"));
    QVERIFY(SvgIcon::icon(QStringLiteral(":/icons/missing.svg")).pixmap(32, 32).isNull());
}

QTEST_MAIN(tst_SvgIcon)
#include "tst_svgicon.moc"
