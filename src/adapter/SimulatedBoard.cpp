/*
 * Wires the simulated board together. Every adapter call is handed unchanged to the bus recorder,
 * which drives the chip model. The recorder reports each operation back through record(), which
 * appends it to the journal and trims the journal to the newest entries.
 */
#include "adapter/SimulatedBoard.h"

#include <utility>

// Declaration order matters here. m_chip and m_journal come before m_recorder, so the chip the
// recorder wraps and the journal its callback fills both exist by the time the recorder is built.
SimulatedBoard::SimulatedBoard(quint16 deviceId, QString adapterName)
    : m_chip(deviceId, std::move(adapterName))
    , m_recorder(m_chip, [this](const BusRecord &entry) { record(entry); })
{
}

void SimulatedBoard::record(const BusRecord &entry)
{
    // Example with the default limit of 10000: entry 20001 triggers the trim, which removes the
    // first 10001 entries and leaves the latest 10000.
    m_journal.append(entry);
    // Dropping the oldest half at once keeps the cost of a record constant.
    if (m_journal.size() > 2 * m_journalLimit)
        m_journal.remove(0, m_journal.size() - m_journalLimit);
}

void SimulatedBoard::AdapterListFree(qint32 flags, qint32 &count, QString &names)
{
    m_recorder.AdapterListFree(flags, count, names);
}

qint16 SimulatedBoard::AdapterOpen(QString &name)
{
    return m_recorder.AdapterOpen(name);
}

qint16 SimulatedBoard::AdapterClose()
{
    return m_recorder.AdapterClose();
}

qint16 SimulatedBoard::AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address)
{
    return m_recorder.AdapterSmbReadWord(command, word, address);
}

qint16 SimulatedBoard::AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address)
{
    return m_recorder.AdapterSmbWriteWord(command, word, address);
}

qint16 SimulatedBoard::AdapterWriteStatus()
{
    return m_recorder.AdapterWriteStatus();
}

qint16 SimulatedBoard::AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data)
{
    return m_recorder.AdapterI2CByte(operation, address, reg, data);
}

qint16 SimulatedBoard::AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    return m_recorder.AdapterI2CReadBlock(reg, data, count, address);
}

qint16 SimulatedBoard::AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    return m_recorder.AdapterI2CWriteBlock(reg, data, count, address);
}
