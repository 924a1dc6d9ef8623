#pragma once

#include "adapter/AdapterControl.h"
#include "link/ChipLink.h"
#include "session/LinkSession.h"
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

    ChipLink &link() { return m_session->link(); }
    // The adapter itself, behind the bus trace: what watches it come and go looks at it.
    AdapterControl &adapter() { return m_session->adapter(); }

private:
    explicit ChipSession(Console &console)
        : m_console(console)
    {
    }

    // The adapter's problems while it opens, for the one line that tells a
    // failure to open it; told as they come once it is open. Declared before
    // the session's adapter, which reports into them until it is gone.
    QStringList m_openingProblems;
    bool m_opening = true;
    Console &m_console;

    std::unique_ptr<LinkSession> m_session;
    // Whether the link was opened, so that it is closed again.
    bool m_opened = false;
};
