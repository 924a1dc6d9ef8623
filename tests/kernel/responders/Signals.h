#pragma once

#include <csignal>
#include <sys/signalfd.h>

// The responders' plug control, read from a signalfd in their poll loop:
// SIGUSR1 pulls the device out, SIGUSR2 plugs it in again, SIGTERM and SIGINT
// end the responder (the device goes away with it).
inline int plugSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT})
        sigaddset(&set, signal);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    return signalfd(-1, &set, SFD_CLOEXEC);
}
