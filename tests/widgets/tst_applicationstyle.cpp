// The application's style draws what the style under it draws, and a window
// with a menu bar and a group box starts without loading an image plugin.
#include "widgets/ApplicationStyle.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

// Qt Test cases checking that ApplicationStyle, wrapped around a style made by QStyleFactory,
// draws group boxes pixel for pixel as that style alone does and gives the same Fusion tool-bar
// extension icons. A further case checks that a small main window shows without mapping any
// image-format plugin. initTestCase installs the wrapper around Fusion as the application's style,
// and the window case renders with it. The comparison cases build their own pair of styles each
// time. Qt Test runs private slots in declaration order, which is why the plugin check comes right
// after initTestCase.
class tst_ApplicationStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // First: before another test loads a plugin through the style under it.
    void windowStartsWithoutImagePlugins();
    void groupBoxAsTheStyleUnderDraws_data();
    void groupBoxAsTheStyleUnderDraws();
    void overflowArrowsAsFusionMakesThem_data();
    void overflowArrowsAsFusionMakesThem();
};

namespace {
// The image-format plugins mapped into this process.
QStringList loadedImagePlugins()
{
    // Reads the process's memory map, a Linux file. Each line of a mapped file ends with its path,
    // taken after the last space. One library maps on several lines, hence the duplicate removal.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("(cannot read /proc/self/maps)")};
    QStringList plugins;
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/"))
            plugins << QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1));
    plugins.removeDuplicates();
    return plugins;
}

QImage picture(QWidget &widget)
{
    // Both sides are converted to one format, so the image comparison cannot fail on format alone.
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

void tst_ApplicationStyle::initTestCase()
{
    // QApplication takes ownership of a style given to setStyle.
    QApplication::setStyle(new ApplicationStyle(QStyleFactory::create(QStringLiteral("fusion"))));
}

void tst_ApplicationStyle::windowStartsWithoutImagePlugins()
{
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("Exit"));
    window.setCentralWidget(new QGroupBox(QStringLiteral("Charge Option (Addr 0x12)")));
    window.resize(400, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Grabbing forces a paint, so anything painting would load is mapped before the plugin check.
    QVERIFY(!picture(window).isNull());
    const QStringList plugins = loadedImagePlugins();
    QVERIFY2(plugins.isEmpty(), qPrintable(plugins.join(QStringLiteral(", "))));
}

void tst_ApplicationStyle::groupBoxAsTheStyleUnderDraws_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("pointSize");
    const QString fusion = QStringLiteral("fusion");
    QTest::newRow("title") << fusion << "Charge Option (Addr 0x12)" << false << true << 9;
    QTest::newRow("no title") << fusion << QString() << false << true << 9;
    QTest::newRow("check box, no title") << fusion << QString() << true << true << 9;
    QTest::newRow("disabled") << fusion << "Part Number" << false << false << 9;
    // The frame starts below the taller of the title and the check box.
    QTest::newRow("small font: the check box is taller") << fusion << "Part Number" << false << true << 5;
    QTest::newRow("large font") << fusion << "Part Number" << false << true << 24;
    QTest::newRow("another style draws its own") << QStringLiteral("windows") << "Part Number" << false << true << 9;
}

void tst_ApplicationStyle::groupBoxAsTheStyleUnderDraws()
{
    QFETCH(QString, style);
    QFETCH(QString, title);
    QFETCH(bool, checkable);
    QFETCH(bool, enabled);
    QFETCH(int, pointSize);
    // Two separate instances of the same style: one drawn alone, one under the wrapper, whose
    // drawingName must report that style's name.
    const std::unique_ptr<QStyle> under(QStyleFactory::create(style));
    ApplicationStyle application(QStyleFactory::create(style));
    QCOMPARE(ApplicationStyle::drawingName(&application), style);
    QGroupBox shown(title);
    QGroupBox expected(title);
    QFont font = shown.font();
    font.setPointSize(pointSize);
    for (QGroupBox *box : {&shown, &expected}) {
        // The cast gives both branches of the conditional one type.
        box->setStyle(box == &shown ? static_cast<QStyle *>(&application) : under.get());
        box->setFont(font);
        box->setCheckable(checkable);
        box->setEnabled(enabled);
        // Same size for both, so the two grabbed images can be compared.
        box->resize(300, 120);
    }
    QCOMPARE(picture(shown), picture(expected));
}

void tst_ApplicationStyle::overflowArrowsAsFusionMakesThem_data()
{
    QTest::addColumn<int>("arrow");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("menu bar") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << Qt::LeftToRight;
    QTest::newRow("menu bar, right to left") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << Qt::RightToLeft;
    QTest::newRow("vertical tool bar") << int(QStyle::SP_ToolBarVerticalExtensionButton) << Qt::LeftToRight;
}

void tst_ApplicationStyle::overflowArrowsAsFusionMakesThem()
{
    QFETCH(int, arrow);
    QFETCH(Qt::LayoutDirection, direction);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ApplicationStyle application(QStyleFactory::create(QStringLiteral("fusion")));
    QStyleOption option;
    option.direction = direction;
    const auto standardPixmap = QStyle::StandardPixmap(arrow);
    const QIcon shown = application.standardIcon(standardPixmap, &option);
    const QIcon expected = fusion->standardIcon(standardPixmap, &option);
    // Without this, two empty icons would compare equal and the case would pass on nothing.
    QVERIFY(!expected.availableSizes().isEmpty());
    QCOMPARE(shown.availableSizes(), expected.availableSizes());
    for (const QSize &size : expected.availableSizes())
        QCOMPARE(shown.pixmap(size).toImage(), expected.pixmap(size).toImage());
}

QTEST_MAIN(tst_ApplicationStyle)
#include "tst_applicationstyle.moc"
