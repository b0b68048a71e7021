#pragma once

#include "platform/sys/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

class Timer;

// An event loop driven turn by turn. One turn, in this order:
//   1. timers and delayed performs whose time has come, earliest first;
//   2. work posted before the turn began, first in first out;
//   3. performs with delay 0 that were requested before this step began;
//   4. the end-of-turn observers, in the order they were added.
// Work added during a step that has already taken its list waits for the
// next turn, so a perform that asks for itself again cannot spin one turn
// forever.
//
// Posting, performs, timers and stop/wake may be used from any thread; the
// work itself always runs on the thread that runs the loop.
class RunLoop {
public:
    using Work = std::function<void()>;
    using ObserverId = std::uint64_t;

    // A loop on the given clock, or on the monotonic clock when none.
    explicit RunLoop(std::shared_ptr<Clock> clock = nullptr);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The loop of the main thread, created on first use and never destroyed.
    static RunLoop& main();
    // Whether the caller runs on the process's main thread.
    [[nodiscard]] static bool isMainThread();

    // Replaces the clock. Pending deadlines keep the time they had left.
    void setClock(std::shared_ptr<Clock> clock);
    [[nodiscard]] std::shared_ptr<Clock> clock() const;
    [[nodiscard]] double now() const;

    // One turn without waiting. Answers whether any timer, posted work or
    // perform ran (observers run every turn and do not count).
    bool runOnce();
    // Turns until stop(); between turns it waits for the next deadline, new
    // work or a wake. A stop requested while the loop is not running makes
    // the next run() return at once.
    void run();
    void stop();
    // Turns until a turn runs nothing; at most maxTurns. Answers the number
    // of turns run (at least one).
    int runUntilIdle(int maxTurns = 10000);
    // Ends a wait of run() or waitForWork() early; callable from any thread
    // (the host calls it after queueing an input event, a test after
    // advancing a test clock from another thread).
    void wake();
    // Blocks until something is due, wake() or stop() is called. With a clock
    // that does not advance by itself only new work or a wake ends it.
    void waitForWork();
    // When the next turn has something to do: now when work is waiting, the
    // earliest timer otherwise, none when nothing is scheduled.
    [[nodiscard]] std::optional<double> nextDeadline() const;

    // Runs work in the next turn.
    void post(Work work);
    // Runs work in the first turn at least delay seconds from now. Not
    // cancellable.
    void postAfter(double delay, Work work);

    // Runs work after delay seconds; a delay of 0 (or less) runs it at the end
    // of the current turn. A request for a target and key that is still
    // pending replaces it, so a burst of requests runs once, with the last
    // request's work and delay.
    void performAfterDelay(const void* target, std::string_view key, double delay, Work work);
    void cancelPerform(const void* target, std::string_view key);
    void cancelPerforms(const void* target);
    [[nodiscard]] bool hasPendingPerform(const void* target, std::string_view key) const;

    // Observers run at the end of every turn, after the performs.
    ObserverId addEndOfTurnObserver(Work observer);
    void removeEndOfTurnObserver(ObserverId id);

private:
    friend class Timer;

    struct Pending {
        double deadline = 0;
        std::uint64_t sequence = 0;
        const void* target = nullptr;
        std::string key;
        bool keyed = false;
        bool scheduled = true;
        Work work;
        std::shared_ptr<Timer> timer;
    };
    struct Observer {
        ObserverId id = 0;
        Work work;
        bool active = true;
    };

    void scheduleTimer(std::shared_ptr<Timer> timer, double deadline);
    void unscheduleTimer(const Timer* timer);
    bool runDueTimers();
    bool runPosted();
    bool runEndOfTurnPerforms();
    void runObservers();
    void removeKeyedLocked(const void* target, std::string_view key, bool anyKey);
    void addTimedLocked(std::shared_ptr<Pending> pending);
    [[nodiscard]] std::optional<double> earliestDeadlineLocked() const;
    [[nodiscard]] bool hasImmediateWorkLocked() const;

    mutable std::mutex mutex_;
    std::condition_variable condition_;
    std::shared_ptr<Clock> clock_;
    std::vector<std::shared_ptr<Pending>> timed_;
    std::vector<std::shared_ptr<Pending>> endOfTurn_;
    std::deque<Work> posted_;
    std::vector<std::shared_ptr<Observer>> observers_;
    std::uint64_t nextSequence_ = 1;
    ObserverId nextObserverId_ = 1;
    bool stopRequested_ = false;
    bool wakeRequested_ = false;
};

} // namespace sys
