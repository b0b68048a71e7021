/*
 * Runs submitted tasks on a fixed set of worker threads that share three priority deques under one
 * mutex. submit() appends to a deque and wakes one worker, and each worker takes the front of the
 * highest non-empty deque. The destructor sets closing_ and joins the workers, which keep taking
 * tasks until every deque is empty.
 */
#include "platform/sys/ThreadPool.h"

#include <algorithm>

namespace sys {

ThreadPool& ThreadPool::shared() {
    // Never destroyed: tasks may still run while static objects are torn down.
    static ThreadPool* pool =
        new ThreadPool(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4));
    return *pool;
}

ThreadPool::ThreadPool(std::size_t threads) {
    for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i)
        workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    condition_.notify_all();
    for (auto& worker : workers_)
        worker.join();
}

void ThreadPool::submit(std::size_t priority, Task task) {
    {
        std::lock_guard lock(mutex_);
        // Priorities above the top are clamped, so 7 goes to priority 2.
        tasks_[std::min(priority, priorityCount - 1)].push_back(std::move(task));
    }
    condition_.notify_one();
}

void ThreadPool::work() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            auto anyTask = [this] {
                return std::any_of(tasks_.begin(), tasks_.end(),
                                   [](const auto& queue) { return !queue.empty(); });
            };
            condition_.wait(lock, [&] { return closing_ || anyTask(); });
            if (!anyTask()) return;
            for (std::size_t p = priorityCount; p-- > 0;) {
                if (tasks_[p].empty()) continue;
                task = std::move(tasks_[p].front());
                tasks_[p].pop_front();
                break;
            }
        }
        task();
    }
}

} // namespace sys
