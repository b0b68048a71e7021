#pragma once

#include "platform/sys/Queue.h"

namespace sys {

// A concurrent queue of one priority over the shared thread pool: tasks may
// run at the same time and in any order. sync() runs the task on the
// calling thread, which waits for it anyway.
class GlobalQueue final : public Queue {
public:
    explicit GlobalQueue(Priority priority);

    void async(Task task) override;
    void sync(Task task) override { task(); }
    [[nodiscard]] Priority priority() const { return priority_; }

private:
    Priority priority_;
};

} // namespace sys
