#pragma once

// For tests that hand a FIFO with no writer to code that must refuse it: an
// open that blocks on such a FIFO waits for a writer for good, so a fault
// would hang the test instead of failing it. A FifoWatch made before the
// call keeps an eye on the FIFO from a thread of its own: once the call has
// taken longer than `patience` and some reader is found waiting in the FIFO
// (a writer can then be opened without blocking), the watch opens a writer,
// which lets the waiting open go on, and finish() answers that the call
// waited. A call that is only slow, with nobody waiting in the FIFO, is not
// counted as waiting.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace sys::testing {

class FifoWatch {
public:
    explicit FifoWatch(std::filesystem::path fifo,
                       std::chrono::milliseconds patience = std::chrono::seconds(1))
        : fifo_(std::move(fifo)), patience_(patience), thread_([this] { watch(); }) {}
    ~FifoWatch() { (void)finish(); }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    // Called once the call under test has returned: whether it waited in
    // the FIFO past the patience.
    [[nodiscard]] bool finish() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
        if (writer_ >= 0) ::close(writer_);
        writer_ = -1;
        return waited_;
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, patience_, [this] { return done_; })) return;
        // Past the patience: look for a reader stuck in the FIFO until the
        // call returns.
        while (!done_) {
            const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                writer_ = fd;
                waited_ = true;
                return;
            }
            changed_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; });
        }
    }

    std::filesystem::path fifo_;
    std::chrono::milliseconds patience_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool waited_ = false;
    int writer_ = -1;
    std::thread thread_;
};

} // namespace sys::testing
