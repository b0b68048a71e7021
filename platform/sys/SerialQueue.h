#pragma once

#include "platform/sys/Queue.h"

#include <memory>

namespace sys {

// Runs its tasks one at a time, in the order they were queued, on a thread of
// its own that starts with the first task. sync() called from one of the
// queue's own tasks runs inline instead of waiting for itself. Destroying the
// queue lets the tasks already queued finish first.
class SerialQueue final : public Queue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue() override;

    void async(Task task) override;
    void sync(Task task) override;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace sys
