#pragma once

#include <thread>
#include <utility>

// Starts work on a thread of its own that runs on another core than the
// calling thread. Left to itself, the scheduler often queues a new thread on
// its parent's core, behind the busy parent, for milliseconds before it moves
// it to an idle core: longer than the start-up work such a thread is for.
namespace OtherCore {
// Whether the calling thread may run on more than one core: on a single core,
// a thread of its own would only add its cost to the caller's work.
bool available();

// Keeps a thread that has just been started off the caller's core, when the
// caller may run on another one.
void moveAway(std::jthread &thread);

template<typename Work>
std::jthread start(Work &&work)
{
    std::jthread thread(std::forward<Work>(work));
    moveAway(thread);
    return thread;
}
} // namespace OtherCore
