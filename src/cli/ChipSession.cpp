#include "cli/ChipSession.h"

#include "cli/Console.h"
#include "cli/Invocation.h"
#include "registers/SettingsFile.h"

ChipSession::~ChipSession()
{
    if (m_opened)
        link().closeDevice();
    BusTrace *const trace = m_session ? m_session->trace() : nullptr;
    if (!trace)
        return;
    trace->flush();
    if (trace->lostLines() > 0)
        m_console.outputLost(QStringLiteral("the bus trace %1 lost %2 lines: %3; free some space or name another file "
                                            "with --bus-trace")
                                 .arg(trace->fileName())
                                 .arg(trace->lostLines())
                                 .arg(trace->lossReason()));
}

namespace {
// One line for a failure to open the adapter: the adapter's own reasons when
// it gave any, else what was tried; then what to do.
QString openFailure(const QString &devicePath, QStringList reasons)
{
    for (QString &reason : reasons) {
        if (reason.endsWith(u'.'))
            reason.chop(1);
    }
    if (devicePath.isEmpty())
        return reasons.isEmpty() ? QStringLiteral("no USB I2C adapter could be opened; plug one in (mz510x list shows "
                                                  "what is found), or use --adapter sim")
                                 : reasons.join(QStringLiteral("; "));
    return QStringLiteral("%1; mz510x list shows the adapters that can be used")
        .arg(reasons.isEmpty() ? QStringLiteral("cannot open %1").arg(devicePath) : reasons.join(QStringLiteral("; ")));
}
} // namespace

std::unique_ptr<ChipSession> ChipSession::open(const Invocation &invocation, Console &console, int &exit)
{
    std::unique_ptr<ChipSession> session(new ChipSession(console));
    ChipSession *opened = session.get();
    // Once the adapter is open, each command tells a failure in its own one
    // line, with the status the adapter gave; an attempt that a retry made
    // good is no error at all.
    const auto reportProblem = [opened](const QString &text) {
        if (opened->m_opening)
            opened->m_openingProblems << text;
    };
    // The window's settings file, for the adapter's settings; the shell never writes it.
    const QString settingsFile = SettingsFile::path(SettingsFile::userFolder());
    const QString tracePath = invocation.value(QStringLiteral("bus-trace"));
    QString traceError;
    session->m_session =
        LinkSession::build(invocation.adapter, tracePath, {console, settingsFile, reportProblem}, traceError);
    if (!session->m_session) {
        console.error(QStringLiteral("cannot write the bus trace %1: %2; name a file in a folder you can write to")
                          .arg(tracePath, traceError));
        exit = Exit::Usage;
        return nullptr;
    }
    session->m_opened = session->link().openFirstFreeDevice();
    session->m_opening = false;
    if (!session->m_opened) {
        console.error(openFailure(invocation.adapter.devicePath, session->m_openingProblems));
        exit = Exit::Failed;
        return nullptr;
    }
    for (const QString &problem : std::as_const(session->m_openingProblems))
        console.error(problem);
    return session;
}
