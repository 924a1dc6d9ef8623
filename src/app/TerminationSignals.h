#pragma once

#include <QObject>
#include <array>
#include <csignal>

class QSocketNotifier;

// SIGINT (Ctrl+C) and SIGTERM, brought to the event loop. The handler itself
// only writes the signal's number into a pipe, which is all a signal handler
// may safely do; a socket notifier reads it on the main thread and emits
// received(). While an object of this class exists it owns the two signals
// (unless they were ignored when it came); afterwards they take the action they
// had before.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // Whether the pipe and the handlers are in place.
    bool isActive() const { return m_notifier != nullptr; }

    // Ends the process by the signal, as if it had never been caught.
    static void raiseDefault(int signal);

signals:
    void received(int signal);

private:
    static void handle(int signal);
    void readSignal();

    // The handler has no way to reach an object: the pipe's write end is the
    // one thing it needs, so it is kept where the handler can find it.
    static inline int s_writeEnd = -1;
    static constexpr std::array<int, 2> Signals{SIGINT, SIGTERM};
    std::array<struct sigaction, 2> m_previous{};
    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};
