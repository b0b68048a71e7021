#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sys {

class MainQueue;

// A place to run work: the main queue (the main run loop), a serial queue
// (one task at a time, in order, on its own thread) or a global concurrent
// queue of a priority (a small thread pool shared by all of them).
//
// sync() returns after the task has run; an exception the task throws is
// rethrown to the caller.
class Queue {
public:
    using Task = std::function<void()>;
    enum class Priority { Low, Default, High };

    virtual ~Queue() = default;

    static MainQueue& main();
    static Queue& global(Priority priority = Priority::Default);
    static std::shared_ptr<Queue> createSerial(std::string label);

    virtual void async(Task task) = 0;
    virtual void sync(Task task) = 0;
    [[nodiscard]] const std::string& label() const { return label_; }

protected:
    explicit Queue(std::string label) : label_(std::move(label)) {}

    // Runs the task through async() and waits until it has run, rethrowing
    // what it throws: the waiting half of sync() for callers that may not
    // run it inline.
    void asyncAndWait(Task& task);

private:
    std::string label_;
};

} // namespace sys
