#pragma once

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

private:
    ChargerConnection() = default;

    // Declared before the session, whose adapter reports into them until it is gone.
    QStringList m_notes;
    bool m_opening = true;
    bool m_opened = false;
    std::unique_ptr<LinkSession> m_session;
};
