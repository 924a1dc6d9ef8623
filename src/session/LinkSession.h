#pragma once

#include "adapter/AdapterControl.h"
#include "link/ChipLink.h"
#include "session/AdapterFactory.h"
#include "session/AdapterOption.h"
#include "trace/BusTrace.h"

#include <memory>

// The way to the chip that --adapter and --bus-trace ask for, in the window
// and the shell alike: the adapter back-end, the bus trace in front of it when
// a trace file is named, and the chip link over them, not yet opened. The link
// goes first and the adapter last.
class LinkSession
{
public:
    // The session, or nothing when the trace file cannot be written; traceError
    // then says why.
    static std::unique_ptr<LinkSession> build(const AdapterOption &option, const QString &traceFile,
                                              const AdapterFactory::Environment &environment, QString &traceError);

    ChipLink &link() { return *m_link; }
    // The adapter itself, behind the bus trace: what watches it come and go looks at it.
    AdapterControl &adapter() { return *m_adapter; }
    // Null without --bus-trace.
    BusTrace *trace() { return m_trace.get(); }

private:
    LinkSession() = default;

    std::unique_ptr<AdapterControl> m_adapter;
    std::unique_ptr<BusTrace> m_trace;
    std::unique_ptr<ChipLink> m_link;
};
