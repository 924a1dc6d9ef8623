#pragma once

#include "adapter/AdapterControl.h"
#include "link/ChipLink.h"
#include "trace/BusTrace.h"

#include <QStringList>
#include <memory>
#include <optional>

class Console;
struct Invocation;

// The way to the chip for one command: the adapter that --adapter names (the
// first free USB adapter by default), the bus trace in front of it, and the
// chip link, opened. Closes the adapter when it goes, and tells the console
// when the bus trace lost lines.
class ChipSession
{
public:
    ~ChipSession();

    // The open session, or nothing after telling the console why; exit is
    // then the code to end with.
    static std::unique_ptr<ChipSession> open(const Invocation &invocation, Console &console, int &exit);

    ChipLink &link() { return *m_link; }
    // The adapter itself, behind the bus trace: what watches it come and go looks at it.
    AdapterControl &adapter() { return *m_adapter; }

private:
    explicit ChipSession(Console &console)
        : m_console(console)
    {
    }

    // The adapter's problems while it opens, for the one line that tells a
    // failure to open it; told as they come once it is open. Declared before
    // the adapter, which reports into them until it is gone.
    QStringList m_openingProblems;
    bool m_opening = true;
    Console &m_console;

    std::unique_ptr<AdapterControl> m_adapter;
    std::unique_ptr<BusTrace> m_trace;
    std::unique_ptr<ChipLink> m_link;
};
