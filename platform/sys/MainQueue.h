#pragma once

#include "platform/sys/Queue.h"

namespace sys {

// The queue of the main run loop. async() runs the task in a later turn;
// sync() from the main thread runs it at once, from any other thread it waits
// until the main loop has run it.
class MainQueue final : public Queue {
public:
    MainQueue() : Queue("main") {}

    void async(Task task) override;
    void sync(Task task) override;
    // Runs the task on the main loop at least delay seconds from now, by the
    // main loop's clock.
    void after(double delay, Task task);
};

} // namespace sys
