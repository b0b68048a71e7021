/*
 * Names each global queue after its priority and passes async tasks to the shared pool, with the
 * priority's underlying value as the first argument of submit.
 */
#include "platform/sys/GlobalQueue.h"

#include "platform/sys/ThreadPool.h"

namespace sys {

namespace {
const char* labelFor(Queue::Priority priority) {
    switch (priority) {
    case Queue::Priority::Low:
        return "global-low";
    case Queue::Priority::High:
        return "global-high";
    case Queue::Priority::Default:
        break;
    }
    // Default, and any value not listed above, get the default label.
    return "global-default";
}
} // namespace

GlobalQueue::GlobalQueue(Priority priority) : Queue(labelFor(priority)), priority_(priority) {}

void GlobalQueue::async(Task task) {
    ThreadPool::shared().submit(static_cast<std::size_t>(priority_), std::move(task));
}

} // namespace sys
