#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sys {

// The few worker threads behind the global queues. Workers take the oldest
// task of the highest priority that has one. The pool lives until the process
// ends.
class ThreadPool {
public:
    using Task = std::function<void()>;
    static constexpr std::size_t priorityCount = 3;

    static ThreadPool& shared();

    // priority: 0 lowest … priorityCount - 1 highest.
    void submit(std::size_t priority, Task task);
    [[nodiscard]] std::size_t threadCount() const { return workers_.size(); }

    explicit ThreadPool(std::size_t threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

private:
    void work();

    std::mutex mutex_;
    std::condition_variable condition_;
    std::array<std::deque<Task>, priorityCount> tasks_;
    std::vector<std::thread> workers_;
    bool closing_ = false;
};

} // namespace sys
