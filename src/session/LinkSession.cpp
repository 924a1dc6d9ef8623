/*
 * Builds the adapter and, when a trace file is named, wraps it in a bus trace, then puts the chip
 * link on top, so the link talks through the trace whenever there is one. A trace file that cannot
 * be opened discards the whole session.
 */
#include "session/LinkSession.h"

std::unique_ptr<LinkSession> LinkSession::build(const AdapterOption &option, const QString &traceFile,
                                                const AdapterFactory::Environment &environment, QString &traceError)
{
    std::unique_ptr<LinkSession> session(new LinkSession);
    session->m_adapter = AdapterFactory::create(option, environment);
    AdapterControl *adapter = session->m_adapter.get();
    if (!traceFile.isEmpty()) {
        session->m_trace = std::make_unique<BusTrace>(*adapter, traceFile);
        if (!session->m_trace->isOpen()) {
            traceError = session->m_trace->errorString();
            return nullptr;
        }
        adapter = &session->m_trace->adapter();
    }
    session->m_link = std::make_unique<ChipLink>(*adapter);
    return session;
}
