#pragma once

#include <csignal>

// Blocks SIGINT and SIGTERM for as long as it lives and hands them over as a
// descriptor that becomes readable when one arrives (a signalfd), so that the
// event loop sees Ctrl+C like any other event. Create it before any thread.
class StopSignals
{
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    int fd() const { return m_fd; }

private:
    sigset_t m_mask;
    sigset_t m_previous;
    int m_fd = -1;
};
