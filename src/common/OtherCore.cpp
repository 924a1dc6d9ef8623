/*
 * Asks the scheduler which cores the process may use. available needs more than one; moveAway
 * removes the caller's current core from that set and pins the new thread to the rest.
 */
#include "common/OtherCore.h"

#include <pthread.h>
#include <sched.h>

bool OtherCore::available()
{
    cpu_set_t cores;
    return sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 1;
}

void OtherCore::moveAway(std::jthread &thread)
{
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) != 0)
        return;
    const int here = sched_getcpu();
    if (here < 0 || here >= CPU_SETSIZE)
        return;
    // The pin is applied only when a core is left; pinning to an empty set would fail.
    CPU_CLR(here, &cores);
    if (CPU_COUNT(&cores) > 0)
        pthread_setaffinity_np(thread.native_handle(), sizeof cores, &cores);
}
