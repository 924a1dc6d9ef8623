#include "cli/StopSignals.h"

#include <sys/signalfd.h>
#include <unistd.h>

StopSignals::StopSignals()
{
    sigemptyset(&m_mask);
    sigaddset(&m_mask, SIGINT);
    sigaddset(&m_mask, SIGTERM);
    sigprocmask(SIG_BLOCK, &m_mask, &m_previous);
    m_fd = signalfd(-1, &m_mask, SFD_CLOEXEC | SFD_NONBLOCK);
}

StopSignals::~StopSignals()
{
    if (m_fd >= 0) {
        // Take the signals that arrived, or unblocking them would end the program after all.
        signalfd_siginfo info;
        while (read(m_fd, &info, sizeof info) == sizeof info) {
        }
        close(m_fd);
    }
    sigprocmask(SIG_SETMASK, &m_previous, nullptr);
}
