// Pictures of every window of the program on the simulated board, for
// docs/screens: mz_screens FOLDER 1x|2x|dark writes <window>-<mode>.png into
// FOLDER. 2x draws at twice the size (QT_SCALE_FACTOR=2), dark on a dark
// desktop's palette. It runs on the offscreen platform with a screen of
// 1280 x 1024 (at 2x, 2560 x 2048 pixels); no display is needed.
#include "support/AppFixture.h"
#include "support/DarkPalette.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>

namespace {
struct Shot
{
    QString folder;
    QString mode;

    bool save(QWidget &window, const char *name) const
    {
        QTest::qWait(50); // the plot redraws on a zero timer, the windows lay themselves out
        const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(name), mode));
        if (window.grab().save(path))
            return true;
        std::fprintf(stderr, "mz_screens: cannot write %s\n", qPrintable(path));
        return false;
    }
};

// A minute of reads, with writes that change the registers, two of them half a
// second apart, and at the end a value out of range with its warning.
void run(AppFixture &app)
{
    const auto click = [&app](const char *button) { app.find<QPushButton>(QLatin1String(button))->click(); };
    const auto write = [&app, &click](const char *field, const char *button, const char *text) {
        app.find<QLineEdit>(QLatin1String(field))->setText(QLatin1String(text));
        click(button);
    };
    for (int second = 0; second < 60; ++second) {
        if (second == 20)
            write("txtChargeCurrent", "cmdWriteChargeCurrent", "1024");
        if (second == 35) {
            write("txtChargeVoltage", "cmdWriteChargeVoltage", "12600");
            app.clock.advance(500);
            write("txtChargeOption", "cmdWriteChargeOption", "F982");
        }
        if (second == 42) {
            app.board.chip().failNext(4); // a failed read: a gap, "Read ERROR" and a message
            click("cmdReadChargeVoltage");
        }
        if (second == 50)
            write("txtChargeCurrent", "cmdWriteChargeCurrent", "768");
        for (const char *read :
             {"cmdReadChargeOption", "cmdReadChargeCurrent", "cmdReadChargeVoltage", "cmdReadInputCurrent"})
            click(read);
        app.clock.advance(1000);
    }
    click("cmdReadId");
    write("txtChargeCurrent", "cmdWriteChargeCurrent", "9000"); // out of range: the warning
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3 || (qstrcmp(argv[2], "1x") != 0 && qstrcmp(argv[2], "2x") != 0 && qstrcmp(argv[2], "dark") != 0)) {
        std::fprintf(stderr, "usage: mz_screens FOLDER 1x|2x|dark\n");
        return 2;
    }
    const Shot shot{QString::fromLocal8Bit(argv[1]), QString::fromLatin1(argv[2])};
    const int scale = shot.mode == QLatin1String("2x") ? 2 : 1;
    if (scale == 2)
        qputenv("QT_SCALE_FACTOR", "2");
    // A screen of 1280 x 1024 at either scale, as a desk's monitor, where the
    // offscreen platform's own is 800 x 800 pixels.
    QTemporaryFile screens(QDir::temp().filePath(QStringLiteral("mz_screens-XXXXXX.json")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && screens.open()) {
        screens.write(QStringLiteral("{\"screens\": [{\"name\": \"desk\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                     "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                          .arg(1280 * scale)
                          .arg(1024 * scale)
                          .toLatin1());
        screens.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    QApplication application(argc, argv);
    if (shot.mode == QLatin1String("dark"))
        QApplication::setPalette(darkPalette());
    QDir().mkpath(shot.folder);

    AppFixture app;
    app.clock.setNow(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    Form2 &form = app.start(true);
    run(app);
    bool saved = shot.save(form, "main");
    const std::pair<const char *, const char *> windows[] = {
        {"mnuPlot", "frmPlot"},   {"mnuMessages", "frmMessages"},      {"mnuBusHealth", "frmBusHealth"},
        {"mnuAbout", "frmAbout"}, {"mnuReadWriteI2C", "frmRegisters"},
    };
    const char *names[] = {"plot", "messages", "bushealth", "about", "i2c"};
    for (std::size_t i = 0; i < std::size(windows); ++i) {
        app.find<QAction>(QLatin1String(windows[i].first))->trigger();
        QWidget *window = form.findChild<QWidget *>(QLatin1String(windows[i].second));
        saved &= window && shot.save(*window, names[i]);
    }
    app.find<QAction>(QStringLiteral("mnuTestMode"))->trigger();
    saved &= shot.save(form, "testmode");
    return saved ? 0 : 1;
}
