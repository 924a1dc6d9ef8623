#include "ChargerConnection.h"

#include "adapter/AdapterFactory.h"
#include "common/MessageService.h"

#include <QDir>
#include <QStandardPaths>

namespace {
// The adapter's messages, kept for the script; a question is answered by
// what the script said beforehand.
class ScriptMessages : public MessageService
{
public:
    ScriptMessages(bool yes, QStringList &notes)
        : m_yes(yes)
        , m_notes(notes)
    {
    }

    void message(QWidget *, const QString &text, const QString &, Icon) override { m_notes << text; }
    bool confirm(QWidget *, const QString &text, const QString &) override
    {
        QString question = text;
        question.replace(QStringLiteral("\n\n"), QStringLiteral(" "));
        m_notes << (m_yes ? question + QStringLiteral(" yes (allow_non_usb=True)")
                          : question + QStringLiteral(" no: pass allow_non_usb=True to open it"));
        return m_yes;
    }

private:
    bool m_yes;
    QStringList &m_notes;
};
} // namespace

qint16 ChargerConnection::StatusKeeper::AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address)
{
    return m_lastStatus = ForwardingAdapter::AdapterSmbReadWord(command, word, address);
}

qint16 ChargerConnection::StatusKeeper::AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address)
{
    return m_lastStatus = ForwardingAdapter::AdapterSmbWriteWord(command, word, address);
}

std::unique_ptr<ChargerConnection> ChargerConnection::open(const Request &request, QString &error)
{
    std::unique_ptr<ChargerConnection> connection(new ChargerConnection);
    ChargerConnection *opening = connection.get();
    QStringList &notes = connection->m_notes;
    ScriptMessages messages(request.allowNonUsb, notes);
    // The window's settings file, for the adapter's settings; never written here.
    const QString settingsFile = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                     .filePath(QStringLiteral("mz510x/mz510xEV.ini"));
    // Problems are kept while it opens; later ones come back as exceptions.
    connection->m_adapter =
        AdapterFactory::create(request.adapter, {messages, settingsFile, [opening](const QString &text) {
                                                     if (opening->m_opening)
                                                         opening->m_notes << text;
                                                 }});
    AdapterControl *adapter = connection->m_adapter.get();
    if (!request.tracePath.isEmpty()) {
        connection->m_trace = std::make_unique<BusTrace>(*adapter, request.tracePath);
        if (!connection->m_trace->isOpen()) {
            error = QStringLiteral("cannot write the bus trace %1: %2; name a file in a folder you can write to")
                        .arg(request.tracePath, connection->m_trace->errorString());
            return nullptr;
        }
        adapter = &connection->m_trace->adapter();
    }
    connection->m_statusKeeper = std::make_unique<StatusKeeper>(*adapter);
    connection->m_link = std::make_unique<ChipLink>(*connection->m_statusKeeper);
    const bool opened = connection->m_link->openFirstFreeDevice();
    connection->m_opening = false;
    if (!opened) {
        const QString what = request.adapter.devicePath.isEmpty()
                                 ? QStringLiteral("no USB I2C adapter could be opened; plug one in "
                                                  "(mz510x.adapters() lists what is found), or use adapter=\"sim\"")
                                 : QStringLiteral("cannot open %1; mz510x.adapters() lists the adapters that can be "
                                                  "used")
                                       .arg(request.adapter.devicePath);
        error = notes.isEmpty() ? what : notes.join(QStringLiteral("; "));
        connection->m_link.reset();
        return nullptr;
    }
    return connection;
}

ChargerConnection::~ChargerConnection()
{
    if (m_link)
        m_link->closeDevice();
    if (m_trace)
        m_trace->flush();
}
