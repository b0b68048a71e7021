#pragma once

// Brings a number of threads together: each arrives and waits for the
// others. Used to show that work runs side by side, which a meeting of
// threads that run one after another can never complete; a minute without
// the others gives up (and the test fails) instead of hanging.

#include <chrono>
#include <condition_variable>
#include <mutex>

class MeetingPoint {
public:
    explicit MeetingPoint(int parties) : parties_(parties) {}

    // True when every party arrived.
    bool arrive() {
        std::unique_lock lock(mutex_);
        if (++arrived_ >= parties_) condition_.notify_all();
        return condition_.wait_for(lock, std::chrono::minutes(1),
                                   [this] { return arrived_ >= parties_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    int parties_;
    int arrived_ = 0;
};
