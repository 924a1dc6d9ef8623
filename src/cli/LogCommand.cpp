/*
 * Runs the log command. It samples four registers at a fixed period and appends one line per
 * sample to standard output or a file, and with --store it also sends each sample to a run store.
 * prepare() checks the options and opens the outputs before the chip session. run() then writes
 * the header, follows unplugs through AdapterReconnect, and takes the first sample at once and the
 * rest from a timer in the Qt event loop. The loop ends on a stop signal or when --count is
 * reached. Failed reads and writes are reported without stopping the run and only make the exit
 * Exit::Failed.
 */
#include "cli/LogCommand.h"

#include "Version.h"
#include "chip/PartTable.h"
#include "cli/ChipSession.h"
#include "cli/CommandTable.h"
#include "cli/Console.h"
#include "cli/Invocation.h"
#include "cli/StopSignals.h"
#include "common/Miscellaneous.h"
#include "hotplug/AdapterMonitor.h"
#include "hotplug/AdapterReconnect.h"
#include "i2cdev/SysfsI2cBuses.h"
#include "registers/LogFormat.h"
#include "registers/RegisterTransfer.h"
#include "registers/SettingsFile.h"
#include "samples/CsvFormat.h"
#include "session/AdapterFactory.h"
#include "store/RunWriter.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>
#include <cstdio>

namespace {
// One day, the longest period periodMs accepts.
constexpr double MaximumPeriodSeconds = 86400;
// Batches of samples go into the store at most this often.
constexpr int StoreFlushMs = 1000;

// Milliseconds of a period: seconds ("0.5"), or a number with its unit
// ("250ms", "2s", "1min", "1h"); nothing when it is not above 0 and up to a day.
std::optional<qint64> periodMs(const QString &text)
{
    // The number may have a fraction but no sign; with no unit it counts as seconds. "250ms" gives
    // 250, "1.5min" gives 90000, "0.0015" rounds 1.5 to 2, and "0.0004" is 0.4 ms and is refused.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*(ms|s|min|h)?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(2);
    const double scale = unit == QLatin1String("ms")    ? 1.0
                         : unit == QLatin1String("min") ? 60000.0
                         : unit == QLatin1String("h")   ? 3600000.0
                                                        : 1000.0;
    const double ms = match.captured(1).toDouble() * scale;
    if (ms < 1.0 || ms > MaximumPeriodSeconds * 1000.0)
        return std::nullopt;
    return qRound64(ms);
}

// The board a run logs: "sim", or the USB identity of the adapter's bus
// ("i2c-7 ..." names it).
void identifyBoard(const Invocation &invocation, ChipLink &link, RunRecord &run)
{
    // A simulated run records only "sim" as its port.
    if (invocation.adapter.simulation) {
        run.port = QStringLiteral("sim");
        return;
    }
    // The bus number comes from the adapter name. When sysfs has that bus with a USB identity, its
    // vendor, product, serial and port path are recorded; otherwise the port is the first word of
    // the adapter name.
    const auto number = SysfsI2cBuses::busNumber(link.adapterName());
    const auto bus = number ? SysfsI2cBuses().bus(*number) : std::nullopt;
    if (bus && bus->usb) {
        run.usbVendor = bus->usb->vendorId;
        run.usbProduct = bus->usb->productId;
        run.usbSerial = bus->usb->serial;
        run.port = bus->usb->portPath;
        return;
    }
    run.port = link.adapterName().section(QLatin1Char(' '), 0, 0);
}
} // namespace

LogCommand::LogCommand(const Invocation &invocation, Console &console, const StopSignals &stopSignals)
    : m_invocation(invocation)
    , m_console(console)
    , m_stopSignals(stopSignals)
{
}

LogCommand::~LogCommand() = default;

// Checks every option and opens the store and the log output before the chip is touched. It
// returns Exit::Done, which is 0, to go on, so run() treats any non-zero result as the exit code.
// A store that cannot be opened gives Exit::Failed; every other problem gives Exit::Usage.
int LogCommand::prepare()
{
    if (!m_invocation.arguments.isEmpty()) {
        m_console.error(QStringLiteral("log takes no arguments, not '%1'").arg(m_invocation.arguments.first()));
        return Exit::Usage;
    }
    const QString periodText = m_invocation.value(QStringLiteral("period"));
    const auto period = periodMs(periodText);
    if (!period) {
        m_console.error(periodText.isEmpty() ? QStringLiteral("log needs --period SECONDS, for example --period 1")
                                             : QStringLiteral("--period takes seconds above 0 up to 86400, or a "
                                                              "time with its unit (250ms, 2s, 1min, 1h), not '%1'")
                                                   .arg(periodText));
        return Exit::Usage;
    }
    m_periodMs = *period;
    const QString format = m_invocation.value(QStringLiteral("format"));
    const QStringList formats = CommandTable::logFormats();
    if (!format.isEmpty() && !formats.contains(format)) {
        m_console.error(
            QStringLiteral("unknown log format '%1'%2; --format takes %3")
                .arg(format, CommandTable::didYouMean(format, formats), formats.join(QStringLiteral(", "))));
        return Exit::Usage;
    }
    m_format = LogLine::formatNamed(format);
    bool ok = false;
    // Without --count, sample() keeps going as long as m_count is negative.
    if (m_invocation.values.contains(QStringLiteral("count"))) {
        m_count = m_invocation.value(QStringLiteral("count")).toLongLong(&ok);
        if (!ok || m_count < 1) {
            m_console.error(QStringLiteral("--count takes a whole number of samples from 1, not '%1'")
                                .arg(m_invocation.value(QStringLiteral("count"))));
            return Exit::Usage;
        }
    }
    if (m_invocation.values.contains(QStringLiteral("store"))) {
        QString why;
        const auto url = StoreUrl::parse(m_invocation.value(QStringLiteral("store")), why);
        if (!url) {
            m_console.error(why);
            return Exit::Usage;
        }
        // The spool lies beside the window's settings file.
        m_store = std::make_unique<RunWriter>(*url, SettingsFile::userFolder(),
                                              [this](const QString &text) { m_console.error(text); });
        if (!m_store->open(why)) {
            m_console.error(why);
            return Exit::Failed;
        }
    }
    const QString path = m_invocation.value(QStringLiteral("output"));
    QString why;
    if (path.isEmpty()) {
        if (!m_output.open(stdout, QIODevice::WriteOnly))
            why = m_output.errorString();
    } else {
        m_output.setFileName(path);
        // Unbuffered: a line the disk took only a part of is cut off again,
        // and no rest of it waits in a buffer to go out with the next one.
        why = Miscellaneous::OpenToAppend(m_output);
    }
    if (!why.isEmpty()) {
        m_console.error(
            QStringLiteral("cannot write the log to %1: %2; name a file in a folder you can write to").arg(path, why));
        return Exit::Usage;
    }
    return Exit::Done;
}

// Reads the four registers in LogLine::Registers order. A failed read leaves its word empty, marks
// the run as failed and is logged as N/A, and the line is still written. The first sample fixes
// the start time and start stamp used for elapsed times, and begins the store run. Returns false
// once --count samples have been taken, which ends the event loop.
bool LogCommand::sample(RegisterTransfer &transfer, ChipSession &session)
{
    std::array<std::optional<quint16>, 4> words;
    // Incremented first, so the errors and the line both carry this sample's 1-based number.
    ++m_samples;
    for (int i = 0; i < 4; ++i) {
        words[i] = transfer.read(Chip::registerOf(LogLine::Registers[i]));
        if (!words[i]) {
            m_failed = true;
            if (!m_adapterAway) // told once when it went
                m_console.error(QStringLiteral("sample %1: %2; logged as N/A").arg(m_samples).arg(transfer.error()));
        }
    }
    const QDateTime now = m_clock.now();
    const qint64 stamp = m_timeline.msecsSinceEpoch();
    if (m_samples == 1) {
        m_start = now;
        m_startStamp = stamp;
        if (m_store)
            beginRun(session);
    }
    // The elapsed time is this sample's stamp minus the first sample's stamp.
    const LogLine::Sample line{m_samples, now, m_start.toMSecsSinceEpoch(), stamp - m_startStamp, m_periodMs, words};
    if (m_store)
        m_store->add({m_runId, line.number, now.toUTC(), line.elapsedMs, words});
    if (const QString why = Miscellaneous::AppendWhole(m_output, LogLine::line(m_format, line)); !why.isEmpty()) {
        m_failed = true;
        m_console.error(QStringLiteral("sample %1 not written: %2; logging goes on").arg(m_samples).arg(why));
    }
    // With --count 3, samples 1 and 2 return true and sample 3 returns false.
    return m_count < 0 || m_samples < m_count;
}

void LogCommand::beginRun(ChipSession &session)
{
    RunRecord run;
    // Each sample is stored under this new run id.
    run.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    identifyBoard(m_invocation, session.link(), run);
    run.part = QString::fromLatin1(PartTable::parts()[std::size_t(m_invocation.partIndex)].name);
    run.host = QSysInfo::machineHostName();
    run.programVersion = QLatin1String(Version::Text);
    run.started = m_start.toUTC();
    run.periodMs = m_periodMs;
    // logFormats() is indexed by the format enum's value, so its order has to match the enum's.
    run.logFormat = CommandTable::logFormats()[int(m_format)];
    m_runId = run.id;
    m_store->begin(run);
}

int LogCommand::run()
{
    if (const int exit = prepare())
        return exit;
    int exit = Exit::Done;
    auto session = ChipSession::open(m_invocation, m_console, exit);
    if (!session)
        return exit;
    // JSON lines have no header.
    const QByteArray header = LogLine::header(m_format);
    // A header that cannot be written ends the run before any sample is taken.
    if (const QString why = header.isEmpty() ? QString() : Miscellaneous::AppendWhole(m_output, header);
        !why.isEmpty()) {
        m_console.error(QStringLiteral("cannot write the log: %1").arg(why));
        return Exit::Failed;
    }

    // An unplug is followed as the window follows it: N/A lines while the
    // adapter is away, and the same adapter taken back when it returns.
    const std::unique_ptr<AdapterMonitor> monitor =
        AdapterFactory::createMonitor(m_invocation.adapter, session->adapter());
    AdapterReconnect reconnect(session->link(), *monitor);
    // While the adapter is away, sample() stops reporting each failed read, since this message has
    // already said so; the lines still show N/A.
    QObject::connect(&reconnect, &AdapterReconnect::waiting, &reconnect, [this](const QString &adapter) {
        m_adapterAway = true;
        m_console.error(QStringLiteral("the adapter %1 was unplugged: logging N/A until it is back").arg(adapter));
    });
    QObject::connect(&reconnect, &AdapterReconnect::reconnected, &reconnect, [this](const QString &adapter) {
        m_adapterAway = false;
        m_console.error(QStringLiteral("the adapter is back: %1; logging goes on").arg(adapter));
    });
    QObject::connect(&reconnect, &AdapterReconnect::otherAdapterIgnored, &reconnect,
                     [this](const QString &text) { m_console.error(text); });
    QObject::connect(&reconnect, &AdapterReconnect::reopenFailed, &reconnect, [this](const QString &adapter) {
        m_console.error(QStringLiteral("the adapter %1 came back but could not be opened again").arg(adapter));
    });

    RegisterTransfer transfer(session->link());
    // The descriptor becomes readable on a stop signal, which quits the event loop; run() then
    // closes the output and finishes the store.
    QSocketNotifier stop(m_stopSignals.fd(), QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, QCoreApplication::instance(), &QCoreApplication::quit);
    QTimer timer;
    // PreciseTimer holds the sample period to the millisecond instead of letting Qt coarsen it.
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(m_periodMs);
    // Captures session by reference to the unique_ptr, which lives until run() returns after the
    // event loop.
    QObject::connect(&timer, &QTimer::timeout, QCoreApplication::instance(), [this, &transfer, &session] {
        if (!sample(transfer, *session))
            QCoreApplication::quit();
    });
    QTimer storeTimer;
    storeTimer.setInterval(StoreFlushMs);
    if (m_store) {
        QObject::connect(&storeTimer, &QTimer::timeout, &storeTimer, [this] { m_store->flush(); });
        storeTimer.start();
    }
    // The first sample is taken at once, not after one period. With --count 1 it returns false,
    // and the loop never starts.
    if (sample(transfer, *session)) {
        timer.start();
        QCoreApplication::exec();
    }
    m_output.close();
    if (m_store) {
        // The store is finished after the loop has ended; any samples it reports as lost turn the
        // exit into Exit::Failed.
        m_store->finish();
        m_failed = m_failed || m_store->lost() > 0;
    }
    return m_failed ? Exit::Failed : Exit::Done;
}
