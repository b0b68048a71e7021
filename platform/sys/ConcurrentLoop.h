#pragma once

// Runs the iterations of a loop at once on the calling thread and a global
// queue's threads.

#include "platform/sys/Queue.h"

#include <cstddef>
#include <functional>

namespace sys {

// Runs body(0) … body(count - 1), each exactly once, in no set order, and
// returns when all have run. The caller takes iterations too, and only
// waits for ones a helper has already started: called from a worker of the
// same queue, or with every helper busy, it still finishes (on its own).
// The body must not throw.
void concurrentLoop(std::size_t count, const std::function<void(std::size_t)>& body,
                    Queue::Priority priority = Queue::Priority::High);

} // namespace sys
