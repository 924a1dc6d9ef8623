#include "simulated/SimulatedBoard.h"

#include <utility>

SimulatedBoard::SimulatedBoard(quint16 deviceId, QString adapterName)
    : ForwardingAdapter(m_recorder)
    , m_chip(deviceId, std::move(adapterName))
    , m_recorder(m_chip, [this](const BusRecord &entry) { record(entry); })
{
}

void SimulatedBoard::record(const BusRecord &entry)
{
    m_journal.append(entry);
    // Dropping the oldest half at once keeps the cost of a record constant.
    if (m_journal.size() > 2 * m_journalLimit)
        m_journal.remove(0, m_journal.size() - m_journalLimit);
}
