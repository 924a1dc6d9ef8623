#include "adapter/BusTrace.h"

BusTrace::BusTrace(AdapterControl &adapter, const QString &filePath)
    : m_file(filePath)
    , m_recorder(adapter, [this](const BusRecord &record) { write(record); })
{
    m_file.open(QIODevice::Append | QIODevice::Text);
    m_clock.start();
}

void BusTrace::write(const BusRecord &record)
{
    if (!m_file.isOpen())
        return;
    m_file.write(record.traceLine(m_clock.elapsed()).toUtf8() + '\n');
    m_file.flush(); // a trace is read while the program runs, or after it crashed
}
