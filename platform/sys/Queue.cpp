/*
 * Gives out the shared queues, creates serial ones and supplies the blocking wait that sync() can
 * build on. The main queue and the three global queues are created on first use and never deleted.
 */
#include "platform/sys/Queue.h"

#include "platform/sys/GlobalQueue.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/SerialQueue.h"

#include <exception>
#include <future>

namespace sys {

MainQueue& Queue::main() {
    static MainQueue* queue = new MainQueue();
    return *queue;
}

Queue& Queue::global(Priority priority) {
    static GlobalQueue* low = new GlobalQueue(Priority::Low);
    static GlobalQueue* normal = new GlobalQueue(Priority::Default);
    static GlobalQueue* high = new GlobalQueue(Priority::High);
    switch (priority) {
    case Priority::Low:
        return *low;
    case Priority::High:
        return *high;
    case Priority::Default:
        break;
    }
    return *normal;
}

std::shared_ptr<Queue> Queue::createSerial(std::string label) {
    return std::make_shared<SerialQueue>(std::move(label));
}

void Queue::asyncAndWait(Task& task) {
    std::promise<void> done;
    auto finished = done.get_future();
    // Capturing task and done by reference holds because finished.get() below does not return
    // before the lambda has set the promise.
    async([&task, &done] {
        try {
            task();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    finished.get();
}

} // namespace sys
