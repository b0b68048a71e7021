#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace sys {

class RunLoop;

// A one-shot or repeating timer on a run loop. The loop keeps a scheduled
// timer alive until it has fired for the last time or is invalidated.
// A repeating timer keeps its phase: when turns come late it fires once and
// skips the ticks it missed.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Action = std::function<void(Timer&)>;

    // Schedules a timer that first fires interval seconds from now (a
    // repeating timer with an interval of 0 or less is given 1 ms).
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Action action,
                                            RunLoop& loop);
    // The same on the main run loop.
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Action action);

    // Stops the timer for good; callable from within its own action.
    void invalidate();
    [[nodiscard]] bool isValid() const { return valid_.load(); }
    [[nodiscard]] double interval() const { return interval_; }
    [[nodiscard]] bool repeats() const { return repeats_; }

private:
    friend class RunLoop;

    Timer(double interval, bool repeats, Action action, RunLoop& loop);

    double interval_;
    bool repeats_;
    Action action_;
    std::atomic<bool> valid_{true};
    std::atomic<RunLoop*> loop_;
};

} // namespace sys
