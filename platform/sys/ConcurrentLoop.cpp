#include "platform/sys/ConcurrentLoop.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace sys {

void concurrentLoop(std::size_t count, const std::function<void(std::size_t)>& body,
                    Queue::Priority priority) {
    struct Job {
        std::function<void(std::size_t)> body;
        std::size_t count = 0;
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable finished;
        std::size_t done = 0;

        void work() {
            for (std::size_t i = next++; i < count; i = next++) {
                body(i);
                const std::lock_guard lock(mutex);
                if (++done == count) finished.notify_all();
            }
        }
    };
    if (count == 0) return;
    if (count == 1) {
        body(0);
        return;
    }
    // Helpers that start after every iteration was taken return at once;
    // the body is a copy they hold, never the caller's.
    auto job = std::make_shared<Job>();
    job->body = body;
    job->count = count;
    // Asked once: the answer reads system files on every call.
    static const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min<std::size_t>(count - 1, cores - 1);
    for (std::size_t i = 0; i < helpers; ++i)
        Queue::global(priority).async([job] { job->work(); });
    job->work();
    std::unique_lock lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done == job->count; });
}

} // namespace sys
