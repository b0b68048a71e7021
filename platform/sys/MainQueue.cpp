/*
 * Sends tasks to the main run loop; sync() runs the task inline when already on the main thread
 * instead of posting and waiting.
 */
#include "platform/sys/MainQueue.h"

#include "platform/sys/RunLoop.h"

namespace sys {

void MainQueue::async(Task task) { RunLoop::main().post(std::move(task)); }

void MainQueue::sync(Task task) {
    if (RunLoop::isMainThread()) {
        task();
        return;
    }
    asyncAndWait(task);
}

void MainQueue::after(double delay, Task task) {
    RunLoop::main().postAfter(delay, std::move(task));
}

} // namespace sys
