#pragma once

#include "platform/sys/Queue.h"

#include <memory>

namespace sys {

// Tracks a set of tasks sent to queues so that a caller can wait until all
// of them have run. Waiting on the thread that must run one of the tasks
// (the main thread for main-queue tasks) would never return.
class TaskGroup {
public:
    TaskGroup();

    void async(Queue& queue, Queue::Task task);
    // Blocks until every task queued through this group has finished.
    void wait();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace sys
