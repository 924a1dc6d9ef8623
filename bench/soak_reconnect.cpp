// A long run of the window on a bench that misbehaves: the simulated board
// with a share of failing transactions, its adapter pulled every cycle and
// plugged back in a while later, the log and the refresh at 1 s. At the end it
// checks that the log has a line for every tick, numbered without a gap, and
// prints the memory the process held along the way.
//
//   soak_reconnect [SECONDS [FAIL_RATE [CYCLE_SECONDS [AWAY_SECONDS]]]]
//
// Defaults: one hour, 30% failing, an unplug every 600 s, back after 20 s.
#include "adapter/ChipLink.h"
#include "adapter/SimulatedBoard.h"
#include "adapter/SimulatedPlug.h"
#include "app/Form2.h"
#include "common/Clock.h"
#include "common/FileDialogService.h"
#include "common/IniFile.h"
#include "common/MessageService.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

namespace {
// Nothing may stop the run: every message is counted, none is shown.
class CountingMessages : public MessageService
{
public:
    int count = 0;
    void message(QWidget *, const QString &, const QString &, Icon) override { ++count; }
    bool confirm(QWidget *, const QString &, const QString &) override { return false; }
};

qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int seconds = arguments.value(1, QStringLiteral("3600")).toInt();
    const double failRate = arguments.value(2, QStringLiteral("0.3")).toDouble();
    const int cycleSeconds = arguments.value(3, QStringLiteral("600")).toInt();
    const int awaySeconds = arguments.value(4, QStringLiteral("20")).toInt();
    QTextStream out(stdout);

    QTemporaryDir settings;
    QTemporaryDir work;
    const QString ini = QDir(settings.path()).filePath(QStringLiteral("mz510xEV.ini"));
    IniFile(ini).setValue(QStringLiteral("system"), QStringLiteral("Refresh Time"), QStringLiteral("1"));
    IniFile(ini).setValue(QStringLiteral("system"), QStringLiteral("Log Time"), QStringLiteral("1"));

    SimulatedBoard board;
    board.chip().setFailureRate(failRate, 12);
    SimulatedPlug plug(board.chip(), awaySeconds * 1000);
    ChipLink link(board);
    CountingMessages messages;
    QtFileDialogs files;
    SystemClock clock;
    Form2 form({link, messages, files, clock, settings.path(), work.path(), false, &plug});
    form.load();
    form.show();
    form.findChild<QCheckBox *>(QStringLiteral("chkRefreshTime"))->click();
    form.findChild<QCheckBox *>(QStringLiteral("chkLogTime"))->click();

    QElapsedTimer elapsed;
    elapsed.start();
    QTimer pull;
    QObject::connect(&pull, &QTimer::timeout, [&] { board.chip().unplugAfter(0); });
    pull.start(cycleSeconds * 1000);
    QList<qint64> memory;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        memory << residentKiB();
        if (elapsed.elapsed() >= qint64(seconds) * 1000)
            QApplication::quit();
    });
    watch.start(10000);
    QApplication::exec();
    form.findChild<QCheckBox *>(QStringLiteral("chkLogTime"))->click();

    QStringList logs = QDir(work.path()).entryList({QStringLiteral("*_log.txt")});
    QFile log(QDir(work.path()).filePath(logs.value(0)));
    if (logs.size() != 1 || !log.open(QIODevice::ReadOnly)) {
        out << "FAIL: expected one log file, found " << logs.size() << "\n";
        return 1;
    }
    const QList<QByteArray> lines = log.readAll().split('\n').mid(1);
    int samples = 0;
    int missingNumbers = 0;
    int notAvailable = 0;
    for (const QByteArray &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        ++samples;
        if (line.split(',').value(0).trimmed().toInt() != samples)
            ++missingNumbers;
        if (line.contains("N/A"))
            ++notAvailable;
    }
    const int expected = int(elapsed.elapsed() / 1000);
    const BusHealth &health = link.health();
    const qint64 first = memory.value(std::min<qsizetype>(6, memory.size() - 1)); // after a minute's warm-up
    out << "seconds " << elapsed.elapsed() / 1000 << ", fail rate " << failRate << ", unplug every " << cycleSeconds
        << " s, away " << awaySeconds << " s\n"
        << "log lines " << samples << " of about " << expected << " ticks, numbering gaps " << missingNumbers
        << ", lines with N/A " << notAvailable << ", messages shown " << messages.count << "\n"
        << "bus health " << health.text() << "\n"
        << "resident KiB: after 1 min " << first << ", end " << memory.value(memory.size() - 1) << ", max "
        << *std::max_element(memory.begin(), memory.end()) << "\n"
        << "resident KiB by minute:";
    for (qsizetype i = 5; i < memory.size(); i += 6)
        out << ' ' << memory[i];
    out << "\n";
    const bool ok = missingNumbers == 0 && samples >= expected - 2 && messages.count == 0;
    out << (ok ? "PASS" : "FAIL") << "\n";
    return ok ? 0 : 1;
}
