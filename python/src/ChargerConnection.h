#pragma once

#include "adapter/AdapterControl.h"
#include "adapter/AdapterOption.h"
#include "adapter/BusTrace.h"
#include "adapter/ChipLink.h"
#include "adapter/ForwardingAdapter.h"

#include <QStringList>
#include <memory>

// The way to the chip for a script: the adapter that an adapter option names
// (the first free USB adapter by default), the bus trace in front of it when a
// file is named, and the chip link, opened. The shell's session builds the
// same for one command; both belong in one function of the widget-free core.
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

    ChipLink &link() { return *m_link; }
    // What the adapter said while it opened (a bus opened on allowNonUsb).
    QStringList notes() const { return m_notes; }
    // The status of the adapter's last SMBus word transfer: what a failed
    // read or write of a register ended with.
    qint16 lastStatus() const { return m_statusKeeper->lastStatus(); }
    BusTrace *trace() { return m_trace.get(); }

private:
    class StatusKeeper : public ForwardingAdapter
    {
    public:
        using ForwardingAdapter::ForwardingAdapter;
        qint16 AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address) override;
        qint16 AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address) override;
        qint16 lastStatus() const { return m_lastStatus; }

    private:
        qint16 m_lastStatus = 0;
    };

    ChargerConnection() = default;

    QStringList m_notes;
    bool m_opening = true;
    std::unique_ptr<AdapterControl> m_adapter;
    std::unique_ptr<BusTrace> m_trace;
    std::unique_ptr<StatusKeeper> m_statusKeeper;
    std::unique_ptr<ChipLink> m_link;
};
