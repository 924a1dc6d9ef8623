#pragma once

#include "hotplug/AdapterMonitor.h"
#include "hotplug/AdapterReconnect.h"
#include "session/LinkSession.h"

#include <QStringList>
#include <memory>

// The way to the chip for a script: the session that an adapter option names
// (the first free USB adapter by default, the bus trace in front of it when a
// file is named), opened, with the script's answer to the question that a bus
// of the computer asks.
class ChargerConnection
{
public:
    struct Request
    {
        AdapterOption adapter;
        QString tracePath; // empty: no trace
        // A bus that is not a USB-to-I2C adapter is opened only with this;
        // the question is then answered yes, and said in notes().
        bool allowNonUsb = false;
    };

    // The open connection, or nothing with the reason in error.
    static std::unique_ptr<ChargerConnection> open(const Request &request, QString &error);
    ~ChargerConnection();

    ChargerConnection(const ChargerConnection &) = delete;
    ChargerConnection &operator=(const ChargerConnection &) = delete;

    ChipLink &link() { return m_session->link(); }
    // What the adapter said while it opened (a bus opened on allowNonUsb).
    QStringList notes() const { return m_notes; }
    BusTrace *trace() { return m_session->trace(); }
    // Takes in what happened to the adapter since the last call (the
    // simulated plug's timer, udev's socket) and so follows an unplug as the
    // shell's log does: the same adapter is taken back when it returns. Call
    // it in the thread that opened the connection.
    void followPlug();
    // What following the plug told since the last call: "the adapter ... was
    // unplugged", "... is back".
    QStringList takeEvents();

private:
    ChargerConnection() = default;
    void watchPlug(const AdapterOption &option);

    // Declared before the session, whose adapter reports into them until it is gone.
    QStringList m_notes;
    bool m_opening = true;
    bool m_opened = false;
    std::unique_ptr<LinkSession> m_session;
    // After the session, which they watch: they go first.
    std::unique_ptr<AdapterMonitor> m_monitor;
    std::unique_ptr<AdapterReconnect> m_reconnect;
    QStringList m_events;
};
