/*
 * Opens a script's connection to the chip. open builds a LinkSession from the request's adapter
 * option and trace path, giving it a MessageService that records the adapter's messages and
 * answers its question from allowNonUsb. It then opens the first free device and, only on success,
 * starts watching the adapter's plug. Reports join m_notes only while m_opening is true; after
 * that, AdapterReconnect's signals append to m_events, their handlers running when followPlug
 * processes pending Qt events, and takeEvents empties the list.
 */
#include "ChargerConnection.h"

#include "common/MessageService.h"
#include "registers/SettingsFile.h"

#include <QCoreApplication>

namespace {
// The adapter's messages, kept for the script; a question is answered by
// what the script said beforehand.
class ScriptMessages : public MessageService
{
public:
    // The notes are held by reference and must outlive this object; open passes the connection's
    // own m_notes.
    ScriptMessages(bool yes, QStringList &notes)
        : m_yes(yes)
        , m_notes(notes)
    {
    }

    // Only the text is kept; the parent widget, the title and the icon are ignored.
    void message(QWidget *, const QString &text, const QString &, Icon) override { m_notes << text; }
    bool confirm(QWidget *, const QString &text, const QString &) override
    {
        // Paragraph breaks become spaces so that each note stays one line, with the answer and how
        // to change it appended.
        QString question = text;
        question.replace(QStringLiteral("\n\n"), QStringLiteral(" "));
        m_notes << (m_yes ? question + QStringLiteral(" yes (allow_non_usb=True)")
                          : question + QStringLiteral(" no: pass allow_non_usb=True to open it"));
        // The script's allowNonUsb is the answer to every question.
        return m_yes;
    }

private:
    bool m_yes;
    QStringList &m_notes;
};
} // namespace

std::unique_ptr<ChargerConnection> ChargerConnection::open(const Request &request, QString &error)
{
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<ChargerConnection> connection(new ChargerConnection);
    // The trace callback writes through this pointer into the object that owns the session holding
    // that callback.
    ChargerConnection *opening = connection.get();
    QStringList &notes = connection->m_notes;
    ScriptMessages messages(request.allowNonUsb, notes);
    // The window's settings file, for the adapter's settings; never written here.
    const QString settingsFile = SettingsFile::path(SettingsFile::userFolder());
    // Problems are kept while it opens; later ones come back as exceptions.
    QString traceError;
    // An empty result is taken to mean the trace file could not be opened, with traceError saying
    // why.
    connection->m_session = LinkSession::build(request.adapter, request.tracePath,
                                               {messages, settingsFile,
                                                [opening](const QString &text) {
                                                    if (opening->m_opening)
                                                        opening->m_notes << text;
                                                }},
                                               traceError);
    if (!connection->m_session) {
        error = QStringLiteral("cannot write the bus trace %1: %2; name a file in a folder you can write to")
                    .arg(request.tracePath, traceError);
        return nullptr;
    }
    connection->m_opened = connection->link().openFirstFreeDevice();
    // Cleared only after the open attempt, so reports made while opening still reach the notes and
    // the error below.
    connection->m_opening = false;
    if (!connection->m_opened) {
        const QString what = request.adapter.devicePath.isEmpty()
                                 ? QStringLiteral("no USB I2C adapter could be opened; plug one in "
                                                  "(mz510x.adapters() lists what is found), or use adapter=\"sim\"")
                                 : QStringLiteral("cannot open %1; mz510x.adapters() lists the adapters that can be "
                                                  "used")
                                       .arg(request.adapter.devicePath);
        // Anything the adapter reported while opening replaces the general reason, joined by "; ".
        error = notes.isEmpty() ? what : notes.join(QStringLiteral("; "));
        return nullptr;
    }
    connection->watchPlug(request.adapter);
    return connection;
}

void ChargerConnection::watchPlug(const AdapterOption &option)
{
    // The monitor is made first: the reconnect object keeps a reference to it and to the link.
    m_monitor = AdapterFactory::createMonitor(option, m_session->adapter());
    m_reconnect = std::make_unique<AdapterReconnect>(link(), *m_monitor);
    // Each handler uses the reconnect object as its context, so it is disconnected once that
    // object is destroyed; the handlers capture this, which owns it.
    QObject::connect(m_reconnect.get(), &AdapterReconnect::waiting, m_reconnect.get(), [this](const QString &adapter) {
        m_events << QStringLiteral("the adapter %1 was unplugged: the log reads None until it is back").arg(adapter);
    });
    QObject::connect(m_reconnect.get(), &AdapterReconnect::reconnected, m_reconnect.get(),
                     [this](const QString &adapter) {
                         m_events << QStringLiteral("the adapter is back: %1; the log goes on").arg(adapter);
                     });
    QObject::connect(m_reconnect.get(), &AdapterReconnect::otherAdapterIgnored, m_reconnect.get(),
                     [this](const QString &text) { m_events << text; });
    QObject::connect(
        m_reconnect.get(), &AdapterReconnect::reopenFailed, m_reconnect.get(), [this](const QString &adapter) {
            m_events << QStringLiteral("the adapter %1 came back but could not be opened again").arg(adapter);
        });
}

void ChargerConnection::followPlug()
{
    // Pending monitor and timer events are delivered here, and the handlers connected in watchPlug
    // append to m_events.
    QCoreApplication::processEvents();
}

QStringList ChargerConnection::takeEvents()
{
    // Each event is returned once, and the list is left empty for the next call.
    return std::exchange(m_events, {});
}

ChargerConnection::~ChargerConnection()
{
    // The connection is also destroyed when open fails, so the device is closed only when it was
    // opened, and the trace is flushed only when a session exists.
    if (m_opened)
        link().closeDevice();
    if (BusTrace *trace = m_session ? m_session->trace() : nullptr)
        trace->flush();
}
