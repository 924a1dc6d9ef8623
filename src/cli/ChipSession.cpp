#include "cli/ChipSession.h"

#include "cli/Console.h"
#include "cli/Invocation.h"
#include "session/AdapterFactory.h"

#include <QDir>
#include <QStandardPaths>

ChipSession::~ChipSession()
{
    if (m_link)
        m_link->closeDevice();
    if (!m_trace)
        return;
    m_trace->flush();
    if (m_trace->lostLines() > 0)
        m_console.outputLost(QStringLiteral("the bus trace %1 lost %2 lines: %3; free some space or name another file "
                                            "with --bus-trace")
                                 .arg(m_trace->fileName())
                                 .arg(m_trace->lostLines())
                                 .arg(m_trace->lossReason()));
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
    // The window's settings file, for the adapter's settings; the shell never writes it.
    const QString settingsFile = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                     .filePath(QStringLiteral("mz510x/mz510xEV.ini"));
    ChipSession *opened = session.get();
    session->m_adapter =
        // Once the adapter is open, each command tells a failure in its own
        // one line, with the status the adapter gave; an attempt that a retry
        // made good is no error at all.
        AdapterFactory::create(invocation.adapter, {console, settingsFile, [opened](const QString &text) {
                                                        if (opened->m_opening)
                                                            opened->m_openingProblems << text;
                                                    }});
    AdapterControl *adapter = session->m_adapter.get();
    const QString tracePath = invocation.value(QStringLiteral("bus-trace"));
    if (!tracePath.isEmpty()) {
        session->m_trace = std::make_unique<BusTrace>(*adapter, tracePath);
        if (!session->m_trace->isOpen()) {
            console.error(QStringLiteral("cannot write the bus trace %1: %2; name a file in a folder you can write to")
                              .arg(tracePath, session->m_trace->errorString()));
            exit = Exit::Usage;
            return nullptr;
        }
        adapter = &session->m_trace->adapter();
    }
    session->m_link = std::make_unique<ChipLink>(*adapter);
    const bool open = session->m_link->openFirstFreeDevice();
    session->m_opening = false;
    if (!open) {
        console.error(openFailure(invocation.adapter.devicePath, session->m_openingProblems));
        session->m_link.reset();
        exit = Exit::Failed;
        return nullptr;
    }
    for (const QString &problem : std::as_const(session->m_openingProblems))
        console.error(problem);
    return session;
}
