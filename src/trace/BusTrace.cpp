#include "trace/BusTrace.h"

#include "common/Miscellaneous.h"

BusTrace::BusTrace(AdapterControl &adapter, const QString &filePath)
    : m_filePath(filePath)
    , m_file(filePath)
    , m_recorder(adapter, [this](const BusRecord &record) { write(record); })
{
    // A flush is then one write() of whole lines.
    m_openError = Miscellaneous::OpenToAppend(m_file, QIODevice::Text);
    m_clock.start();
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(FlushDelayMs);
    m_flushTimer.callOnTimeout([this] { flush(); });
}

BusTrace::~BusTrace()
{
    flush();
}

void BusTrace::write(const BusRecord &record)
{
    if (!m_file.isOpen())
        return;
    const qint64 now = m_clock.elapsed();
    if (m_pending.isEmpty()) {
        m_oldestPendingMs = now;
        m_flushTimer.start();
    }
    record.appendTraceLine(m_pending, now);
    m_pending += '\n';
    // A busy event loop holds the timer back; the records do not wait for it.
    if (now - m_oldestPendingMs >= FlushDelayMs)
        flush();
}

void BusTrace::flush()
{
    m_flushTimer.stop();
    if (m_pending.isEmpty())
        return;
    // A write that stops half way (the disk is full) is taken back, so that
    // the file never ends in a cut line.
    const QString why = Miscellaneous::AppendWhole(m_file, m_pending);
    if (why.isEmpty()) {
        m_losing = false;
    } else {
        m_lossReason = why;
        m_lostLines += m_pending.count('\n');
        if (!m_losing && m_lossReport)
            m_lossReport(m_lossReason);
        m_losing = true;
    }
    m_pending.truncate(0); // keeps its capacity
}

void BusTrace::writeHealth(const BusHealth &health)
{
    if (!m_file.isOpen())
        return;
    m_pending += QStringLiteral("%1 BUS_HEALTH %2\n").arg(m_clock.elapsed()).arg(health.text()).toUtf8();
    flush();
}
