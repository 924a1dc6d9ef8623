#include "cli/ChipSession.h"

#include "adapter/AdapterFactory.h"
#include "cli/Console.h"
#include "cli/Invocation.h"

#include <QDir>
#include <QStandardPaths>

ChipSession::~ChipSession()
{
    if (m_link)
        m_link->usb().CloseDevice();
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

std::unique_ptr<ChipSession> ChipSession::open(const Invocation &invocation, Console &console, int &exit)
{
    std::unique_ptr<ChipSession> session(new ChipSession(console));
    // The window's settings file, for the adapter's settings; the shell never writes it.
    const QString settingsFile = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                     .filePath(QStringLiteral("mz510x/mz510xEV.ini"));
    session->m_adapter = AdapterFactory::create(
        invocation.adapter, {console, settingsFile, [&console](const QString &text) { console.error(text); }});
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
    if (!session->m_link->usb().OpenFirstFreeDevice()) {
        console.error(invocation.adapter.devicePath.isEmpty()
                          ? QStringLiteral("no USB I2C adapter could be opened; plug one in (mz510x list shows what "
                                           "is found), or use --adapter sim")
                          : QStringLiteral("cannot open %1; mz510x list shows the adapters that can be used")
                                .arg(invocation.adapter.devicePath));
        session->m_link.reset();
        exit = Exit::Failed;
        return nullptr;
    }
    return session;
}
