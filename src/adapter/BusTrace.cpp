/*
 * Wraps the given adapter in a BusRecorder that hands each operation to write. Each trace line
 * carries the milliseconds since construction. Nothing is written while the file is not open.
 */
#include "adapter/BusTrace.h"

BusTrace::BusTrace(AdapterControl &adapter, const QString &filePath)
    : m_file(filePath)
    , m_recorder(adapter, [this](const BusRecord &record) { write(record); })
{
    m_file.open(QIODevice::Append | QIODevice::Text);
    // The clock starts only after the open, so record lines and the health line share one zero.
    m_clock.start();
}

void BusTrace::write(const BusRecord &record)
{
    if (!m_file.isOpen())
        return;
    m_file.write(record.traceLine(m_clock.elapsed()).toUtf8() + '\n');
    m_file.flush(); // a trace is read while the program runs, or after it crashed
}

void BusTrace::writeHealth(const BusHealth &health)
{
    if (!m_file.isOpen())
        return;
    m_file.write(QStringLiteral("%1 BUS_HEALTH %2\n").arg(m_clock.elapsed()).arg(health.text()).toUtf8());
    m_file.flush();
}
