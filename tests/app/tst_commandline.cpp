// The command-line options.
#include "app/CommandLine.h"

#include <QTest>

class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("part"); // simulation part, empty: no simulation
    QTest::addColumn<double>("failRate");
    QTest::addColumn<int>("unplugAfter");
    QTest::addColumn<int>("replugAfter");
    QTest::addColumn<QString>("devicePath");

    // Without --adapter, neither a simulation nor a device path is set.
    QTest::newRow("no options") << QStringList{} << true << "" << 0.0 << -1 << -1 << "";
    // A bare "sim" defaults to part mz5101 and a fail rate of 0. The value -1 means that no unplug
    // or replug delay was given.
    QTest::newRow("sim") << QStringList{"--adapter", "sim"} << true << "mz5101" << 0.0 << -1 << -1 << "";
    // The part name is matched regardless of case and stored in lower case, so MZ5093 becomes
    // mz5093. The seed is accepted but not checked here.
    QTest::newRow("sim with part and faults") << QStringList{"--adapter=sim:MZ5093,fail=0.25,seed=7,unplug-after=40"}
                                              << true << "mz5093" << 0.25 << 40 << -1 << "";
    // The replug-after option is stored in replugAfterMs.
    QTest::newRow("sim that unplugs and replugs") << QStringList{"--adapter", "sim,unplug-after=100,replug-after=2000"}
                                                  << true << "mz5101" << 0.0 << 100 << 2000 << "";
    // A negative replug delay makes the whole command line invalid.
    QTest::newRow("negative replug delay")
        << QStringList{"--adapter", "sim,replug-after=-5"} << false << "" << 0.0 << -1 << -1 << "";
    QTest::newRow("device") << QStringList{"--adapter", "/dev/i2c-3"} << true << "" << 0.0 << -1 << -1 << "/dev/i2c-3";
    // As i2c-tools take a bus: its number or its name.
    QTest::newRow("bus number") << QStringList{"--adapter", "3"} << true << "" << 0.0 << -1 << -1 << "/dev/i2c-3";
    // "i2c-12" is turned into the same kind of device path as a bare number.
    QTest::newRow("bus name") << QStringList{"--adapter", "i2c-12"} << true << "" << 0.0 << -1 << -1 << "/dev/i2c-12";
    // "i2c-x" is neither a bus number, a bus name nor a path, so it is refused.
    QTest::newRow("neither a bus nor a path")
        << QStringList{"--adapter", "i2c-x"} << false << "" << 0.0 << -1 << -1 << "";
    QTest::newRow("unknown part") << QStringList{"--adapter", "sim:mz9999"} << false << "" << 0.0 << -1 << -1 << "";
    // A rate of 2 is refused, while 0.25 in an earlier row is accepted.
    QTest::newRow("bad rate") << QStringList{"--adapter", "sim,fail=2"} << false << "" << 0.0 << -1 << -1 << "";
    QTest::newRow("unknown sim option") << QStringList{"--adapter", "sim,speed=3"} << false << "" << 0.0 << -1 << -1
                                        << "";
    // A second --adapter is refused, even when the two use different forms.
    QTest::newRow("adapter twice") << QStringList{"--adapter", "sim", "--adapter=/dev/i2c-3"} << false << "" << 0.0
                                   << -1 << -1 << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << false << "" << 0.0 << -1 << -1 << "";
    QTest::newRow("stray argument") << QStringList{"file.txt"} << false << "" << 0.0 << -1 << -1 << "";
    // Qt's own options are left to Qt, with their values, in either form.
    QTest::newRow("Qt: -platform") << QStringList{"-platform", "offscreen", "--adapter", "sim"} << true << "mz5101"
                                   << 0.0 << -1 << -1 << "";
    QTest::newRow("Qt: --style=") << QStringList{"--style=fusion", "--adapter", "/dev/i2c-3"} << true << "" << 0.0 << -1
                                  << -1 << "/dev/i2c-3";
    QTest::newRow("Qt: -style, -reverse, -display")
        << QStringList{"-style", "fusion", "-reverse", "-display", ":1", "--adapter", "sim"} << true << "mz5101" << 0.0
        << -1 << -1 << "";
    // -widgetcount takes no value. The other three each consume the argument that follows them.
    QTest::newRow("Qt: geometry, title, stylesheet, widgetcount")
        << QStringList{"-qwindowgeometry", "800x600+0+0", "-qwindowtitle", "bench",
                       "-stylesheet",      "a.qss",       "-widgetcount"}
        << true << "" << 0.0 << -1 << -1 << "";
    // -platform takes "--adapter" as its own value, which leaves "sim" as a stray argument. That
    // makes the line invalid, as in the "stray argument" row.
    QTest::newRow("a Qt option's value is not ours")
        << QStringList{"-platform", "--adapter", "sim"} << false << "" << 0.0 << -1 << -1 << "";
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    QFETCH(QString, part);
    QFETCH(double, failRate);
    QFETCH(int, unplugAfter);
    QFETCH(int, replugAfter);
    QFETCH(QString, devicePath);

    QString error;
    // The program name is put in front, as argv[0] would be, so only the listed arguments are
    // treated as options.
    const auto options = CommandLine::parse(QStringList{"mz510x-evsw"} + arguments, error);
    QCOMPARE(options.has_value(), valid);
    // The error text is set exactly when parsing fails.
    QCOMPARE(error.isEmpty(), valid);
    if (!valid)
        return;
    // A simulation exists exactly when the row names a part.
    QCOMPARE(options->adapter.simulation.has_value(), !part.isEmpty());
    if (options->adapter.simulation) {
        QCOMPARE(options->adapter.simulation->part, part);
        QCOMPARE(options->adapter.simulation->failRate, failRate);
        QCOMPARE(options->adapter.simulation->unplugAfter, unplugAfter);
        QCOMPARE(options->adapter.simulation->replugAfterMs, replugAfter);
    }
    QCOMPARE(options->adapter.devicePath, devicePath);
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
