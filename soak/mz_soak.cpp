// Runs the main window on the simulated board with 30% of the transfers
// failing, Start Log and Refresh Time at 1 s, and the adapter unplugged every
// CYCLE_MINUTES, ten by default (first at 40% of a shorter run) and plugged back in 20 s later
// (a tenth of a shorter run), as udev would tell it; then checks the log
// against what crossed the bus: one line per tick, consecutive sample numbers,
// every value the word that the bus shows its last read brought and N/A exactly
// where every attempt to read a register failed, no line lost, the unplug
// told, every replug reconnected (the last unplug may still be away), and the
// memory after the first minute not growing.
//
//     mz_soak MINUTES [FAIL_RATE] [SEED] [CYCLE_MINUTES]
#include "adapter/BusRecorder.h"
#include "app/Form2.h"
#include "automation/RegisterLog.h"
#include "chip/ChargerRegisters.h"
#include "chip/Word.h"
#include "common/Clock.h"
#include "common/MessageService.h"
#include "common/PeriodicTimer.h"
#include "hotplug/SimulatedPlug.h"
#include "link/ChipLink.h"
#include "simulated/SimulatedBoard.h"
#include "widgets/FileDialogService.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <array>
#include <cstdio>
#include <optional>

namespace {
constexpr std::array<quint8, 4> LoggedRegisters{Chip::ChargeOption, Chip::ChargeCurrent, Chip::ChargeVoltage,
                                                Chip::InputCurrent};

// The program shows no box while it runs unattended; any would be a finding.
class CountingMessages : public MessageService
{
public:
    void message(QWidget *, const QString &text, const QString &, Icon) override
    {
        ++shown;
        std::fprintf(stderr, "soak: message box: %s\n", qPrintable(text));
    }
    bool confirm(QWidget *, const QString &, const QString &) override { return false; }
    int shown = 0;
};

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0.0;
}

class Checks
{
public:
    void check(bool ok, const QString &what)
    {
        (ok ? m_passed : m_failed) += 1;
        std::printf("soak: %s: %s\n", ok ? "ok  " : "FAIL", qPrintable(what));
    }
    int failed() const { return m_failed; }

private:
    int m_passed = 0;
    int m_failed = 0;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const double minutes = arguments.value(1, QStringLiteral("1")).toDouble();
    const double failRate = arguments.value(2, QStringLiteral("0.3")).toDouble();
    const quint32 seed = arguments.value(3, QStringLiteral("1")).toUInt();
    const double cycleMinutes = arguments.value(4, QStringLiteral("10")).toDouble();
    if (minutes <= 0.0 || cycleMinutes <= 0.0) {
        std::fprintf(stderr, "usage: mz_soak MINUTES [FAIL_RATE] [SEED] [CYCLE_MINUTES]\n");
        return 2;
    }
    const int durationMs = int(minutes * 60000.0);

    QTemporaryDir settings;
    QTemporaryDir work;
    {
        QFile ini(QDir(settings.path()).filePath(QStringLiteral("mz510xEV.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return 2;
        ini.write("[system]\nRefresh Time=1\nLog Time=1\n");
    }

    SimulatedBoard board;
    board.chip().setFailureRate(failRate, seed);
    const int cycleMs = int(cycleMinutes * 60000.0);
    const int firstUnplugMs = std::min(cycleMs, durationMs * 4 / 10);
    const int awayMs = std::min(20000, durationMs / 10);
    SimulatedPlug plug(board.chip(), awayMs);
    // The word that the last read of each logged register to go through since
    // the last log tick brought, as the bus trace shows it.
    using Words = std::array<std::optional<quint16>, LoggedRegisters.size()>;
    Words readWords{};
    BusRecorder watch(board, [&readWords](const BusRecord &record) {
        if (record.operation != BusOperation::SmbReadWord || record.status != 0)
            return;
        for (std::size_t i = 0; i < LoggedRegisters.size(); ++i) {
            if (record.reg == LoggedRegisters[i])
                readWords[i] = record.word();
        }
    });
    ChipLink link(watch);
    CountingMessages messages;
    SystemClock clock;
    QtFileDialogs files; // never opened: the soak saves nothing
    Form2 form({link, messages, files, clock, settings.path(), work.path(), false, {}, &plug});
    form.load();
    form.show();

    auto *logTimer = form.findChild<PeriodicTimer *>(QStringLiteral("tmrLogTimeOut"));
    auto *log = qobject_cast<RegisterLog *>(logTimer->parent());
    // Runs after the log's own tick: what each field of that sample must be.
    QList<Words> expected;
    QObject::connect(logTimer, &PeriodicTimer::timeout, &app, [&] {
        expected.append(readWords);
        readWords = {};
    });

    Checks checks;
    double megabytesAfterWarmUp = 0.0;
    bool unplugTold = false;
    QTimer::singleShot(0, &app, [&] {
        form.findChild<QCheckBox *>(QStringLiteral("chkRefreshTime"))->click();
        form.findChild<QCheckBox *>(QStringLiteral("chkLogTime"))->click();
    });
    QTimer::singleShot(std::min(60000, durationMs / 3), &app, [&] { megabytesAfterWarmUp = residentMegabytes(); });
    // The memory every twelfth of the run, to show whether it levels off.
    QStringList memoryCourse;
    QTimer memorySample;
    QObject::connect(&memorySample, &QTimer::timeout, &app,
                     [&] { memoryCourse.append(QString::number(residentMegabytes(), 'f', 1)); });
    memorySample.start(std::max(1000, durationMs / 12));
    int unplugs = 0;
    QTimer unplug;
    QObject::connect(&unplug, &QTimer::timeout, &app, [&] {
        board.chip().unplugAfter(0);
        ++unplugs;
        unplug.start(cycleMs);
    });
    unplug.start(firstUnplugMs);
    QTimer::singleShot(firstUnplugMs + awayMs / 2, &app, [&] {
        const auto *condition = form.findChild<QLabel *>(QStringLiteral("lblCondition"));
        unplugTold = condition && condition->isVisible() && condition->text().contains(QLatin1String("unplugged"));
    });
    QTimer::singleShot(durationMs, &app, [&] {
        form.findChild<QCheckBox *>(QStringLiteral("chkLogTime"))->click();
        QApplication::quit();
    });
    QApplication::exec();
    const double megabytesAtEnd = residentMegabytes();

    QFile file(log->LogFilePath());
    checks.check(file.open(QIODevice::ReadOnly), QStringLiteral("the log %1 can be read").arg(file.fileName()));
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const qsizetype samples = lines.size() - 1;
    checks.check(samples == expected.size() && samples == log->LogSampleCount(),
                 QStringLiteral("one line per tick: %1 lines, %2 ticks").arg(samples).arg(expected.size()));
    checks.check(samples >= qsizetype(minutes * 60) - 2,
                 QStringLiteral("%1 samples in %2 minutes at 1 s").arg(samples).arg(minutes));
    int misnumbered = 0;
    int wrongFields = 0;
    int notAvailable = 0;
    for (qsizetype i = 0; i < samples && i < expected.size(); ++i) {
        const QList<QByteArray> fields = lines[i + 1].trimmed().split(',');
        if (fields.size() != 7 || fields[0].trimmed().toLongLong() != i + 1) {
            ++misnumbered;
            continue;
        }
        for (std::size_t r = 0; r < LoggedRegisters.size(); ++r) {
            const QByteArray field = fields[qsizetype(3 + r)].trimmed();
            notAvailable += field == "N/A";
            // N/A where every attempt failed, else the word that the trace shows.
            const auto &word = expected[i][r];
            const QByteArray wanted =
                !word ? QByteArray("N/A") : (r == 0 ? Word::hexOf(*word).toLatin1() : QByteArray::number(*word));
            wrongFields += field != wanted;
        }
    }
    checks.check(misnumbered == 0,
                 QStringLiteral("consecutive sample numbers, seven fields (%1 wrong)").arg(misnumbered));
    checks.check(
        wrongFields == 0 && notAvailable > 0,
        QStringLiteral("every value the word the bus trace shows, N/A exactly where every attempt failed (%1 N/A, %2 "
                       "wrong)")
            .arg(notAvailable)
            .arg(wrongFields));
    checks.check(log->LostLineCount() == 0, QStringLiteral("%1 lines lost").arg(log->LostLineCount()));
    checks.check(unplugTold, QStringLiteral("the unplug is told in the status bar"));
    // Every unplug reconnected, but the last one when it is still away at the end.
    const auto reconnects = int(link.busHealth().reconnects);
    const bool lastAway = link.isUnplugged();
    checks.check(unplugs > 0 && reconnects == unplugs - (lastAway ? 1 : 0),
                 QStringLiteral("%1 unplugs, %2 reconnects%3; bus health %4")
                     .arg(unplugs)
                     .arg(reconnects)
                     .arg(lastAway ? QStringLiteral(", the last still away") : QString())
                     .arg(link.busHealth().text()));
    checks.check(messages.shown == 0, QStringLiteral("%1 message boxes").arg(messages.shown));
    checks.check(megabytesAtEnd - megabytesAfterWarmUp < 16.0,
                 QStringLiteral("resident memory %1 MB after the warm-up, %2 MB at the end")
                     .arg(megabytesAfterWarmUp, 0, 'f', 1)
                     .arg(megabytesAtEnd, 0, 'f', 1));
    std::printf("soak: resident memory every %.1f min (MB): %s\n", minutes / 12.0, qPrintable(memoryCourse.join(' ')));
    return checks.failed() == 0 ? 0 : 1;
}
