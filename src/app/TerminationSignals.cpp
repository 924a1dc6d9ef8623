/*
 * Catches SIGINT and SIGTERM and hands them to the event loop through a self-pipe. Only one
 * instance at a time installs the handlers, marked by the static write end. The destructor puts
 * back the actions that were saved when the handlers were installed.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
void setAction(int signal, void (*handler)(int), struct sigaction *previous = nullptr)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes most system calls that the signal interrupts resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, previous);
}
} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    // The pipe is non-blocking, so the handler's write never stalls and readSignal()'s loop ends
    // when the pipe is empty.
    if (s_writeEnd >= 0 || pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // one owner at a time; without a pipe the signals keep their action
    s_writeEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    for (std::size_t i = 0; i < Signals.size(); ++i) {
        setAction(Signals[i], &TerminationSignals::handle, &m_previous[i]);
        // A signal ignored from the start (a job a shell started in the background) stays so.
        if (m_previous[i].sa_handler == SIG_IGN)
            sigaction(Signals[i], &m_previous[i], nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!isActive())
        return;
    // The old actions are restored before the write end is cleared and closed, so no handler can
    // run and write to a closed descriptor.
    for (std::size_t i = 0; i < Signals.size(); ++i)
        sigaction(Signals[i], &m_previous[i], nullptr);
    s_writeEnd = -1;
    delete m_notifier;
    close(m_pipe[0]);
    close(m_pipe[1]);
}

void TerminationSignals::raiseDefault(int signal)
{
    // The default action is put back first, so raise() ends the process by the signal and its exit
    // status shows it.
    setAction(signal, SIG_DFL);
    raise(signal);
}

void TerminationSignals::handle(int signal)
{
    // write() may change errno, and the interrupted code may be in the middle of reading it.
    const int savedErrno = errno;
    const char number = char(signal);
    [[maybe_unused]] const ssize_t written = write(s_writeEnd, &number, 1);
    errno = savedErrno;
}

void TerminationSignals::readSignal()
{
    char number = 0;
    while (read(m_pipe[0], &number, 1) == 1)
        emit received(int(number));
}
