#include "cli/LogCommand.h"

#include "adapter/AdapterFactory.h"
#include "adapter/AdapterMonitor.h"
#include "adapter/AdapterReconnect.h"
#include "automation/LogFormat.h"
#include "automation/RegisterTransfer.h"
#include "cli/ChipSession.h"
#include "cli/Console.h"
#include "cli/Invocation.h"
#include "cli/StopSignals.h"
#include "common/Miscellaneous.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

namespace {
constexpr double MaximumPeriodSeconds = 86400;
} // namespace

LogCommand::LogCommand(const Invocation &invocation, Console &console, const StopSignals &stopSignals)
    : m_invocation(invocation)
    , m_console(console)
    , m_stopSignals(stopSignals)
{
}

LogCommand::~LogCommand() = default;

int LogCommand::prepare()
{
    if (!m_invocation.arguments.isEmpty()) {
        m_console.error(QStringLiteral("log takes no arguments, not '%1'").arg(m_invocation.arguments.first()));
        return Exit::Usage;
    }
    const QString periodText = m_invocation.value(QStringLiteral("period"));
    bool ok = false;
    const double period = periodText.toDouble(&ok);
    if (!ok || period <= 0 || period > MaximumPeriodSeconds || qRound(period * 1000) < 1) {
        m_console.error(periodText.isEmpty()
                            ? QStringLiteral("log needs --period SECONDS, for example --period 1")
                            : QStringLiteral("--period takes seconds above 0 up to 86400, not '%1'").arg(periodText));
        return Exit::Usage;
    }
    m_periodMs = qRound(period * 1000);
    if (m_invocation.values.contains(QStringLiteral("count"))) {
        m_count = m_invocation.value(QStringLiteral("count")).toLongLong(&ok);
        if (!ok || m_count < 1) {
            m_console.error(QStringLiteral("--count takes a whole number of samples from 1, not '%1'")
                                .arg(m_invocation.value(QStringLiteral("count"))));
            return Exit::Usage;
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

bool LogCommand::sample(RegisterTransfer &transfer)
{
    LogFormat::Sample line;
    QString *fields[] = {&line.chargeOption, &line.chargeCurrent, &line.chargeVoltage, &line.inputCurrent};
    const Chip::RegisterId ids[] = {Chip::RegisterId::ChargeOption, Chip::RegisterId::ChargeCurrent,
                                    Chip::RegisterId::ChargeVoltage, Chip::RegisterId::InputCurrent};
    ++m_samples;
    for (int i = 0; i < 4; ++i) {
        const Chip::Register &reg = Chip::registerOf(ids[i]);
        const auto word = transfer.read(reg);
        if (!word) {
            m_failed = true;
            if (!m_adapterAway) // told once when it went
                m_console.error(QStringLiteral("sample %1: %2; logged as N/A").arg(m_samples).arg(transfer.error()));
        }
        *fields[i] = LogFormat::field(reg, word);
    }
    const QDateTime now = m_clock.now();
    const qint64 stamp = m_timeline.msecsSinceEpoch();
    if (m_samples == 1) {
        m_start = now;
        m_startStamp = stamp;
    }
    line.number = qint32(m_samples);
    line.stamp = LogFormat::timeStamp(now.time());
    line.elapsedSeconds = LogFormat::elapsedSeconds(m_start.toMSecsSinceEpoch(), stamp - m_startStamp);
    if (const QString why = Miscellaneous::AppendWhole(m_output, LogFormat::sampleLine(line)); !why.isEmpty()) {
        m_failed = true;
        m_console.error(QStringLiteral("sample %1 not written: %2; logging goes on").arg(m_samples).arg(why));
    }
    return m_count < 0 || m_samples < m_count;
}

int LogCommand::run()
{
    if (const int exit = prepare())
        return exit;
    int exit = Exit::Done;
    auto session = ChipSession::open(m_invocation, m_console, exit);
    if (!session)
        return exit;
    if (const QString why = Miscellaneous::AppendWhole(m_output, LogFormat::headerLine()); !why.isEmpty()) {
        m_console.error(QStringLiteral("cannot write the log: %1").arg(why));
        return Exit::Failed;
    }

    // An unplug is followed as the window follows it: N/A lines while the
    // adapter is away, and the same adapter taken back when it returns.
    const std::unique_ptr<AdapterMonitor> monitor =
        AdapterFactory::createMonitor(m_invocation.adapter, session->adapter());
    AdapterReconnect reconnect(session->link(), *monitor);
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
    QSocketNotifier stop(m_stopSignals.fd(), QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, QCoreApplication::instance(), &QCoreApplication::quit);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(m_periodMs);
    QObject::connect(&timer, &QTimer::timeout, QCoreApplication::instance(), [this, &transfer] {
        if (!sample(transfer))
            QCoreApplication::quit();
    });
    if (sample(transfer)) {
        timer.start();
        QCoreApplication::exec();
    }
    m_output.close();
    return m_failed ? Exit::Failed : Exit::Done;
}
