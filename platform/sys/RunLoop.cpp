/*
 * Runs a turn-based event loop on a clock that can be replaced. The shared lists (timed entries,
 * posted work, end-of-turn performs, observers) and the stop and wake flags are guarded by mutex_,
 * while each piece of work runs with the lock released, so work may post, cancel or reschedule.
 * Each step copies or swaps its list under the lock, then rechecks an entry's scheduled or active
 * flag before running it, since earlier work in the same batch may have cancelled it. Timers and
 * keyed performs share the Pending record, and a sequence number breaks ties between equal
 * deadlines.
 */
#include "platform/sys/RunLoop.h"

#include "platform/sys/MonotonicClock.h"
#include "platform/sys/Timer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace sys {

namespace {
// Namespace-scope initialisation runs before main(), on the main thread.
const std::thread::id mainThreadId = std::this_thread::get_id();

// A deadline this close is due: clock steps that add up to the delay (0.7 s
// then 0.1 s for 0.8 s) must not miss it by a rounding error.
constexpr double dueTolerance = 1e-9;
} // namespace

RunLoop::RunLoop(std::shared_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<MonotonicClock>()) {}

// Clears valid_ and loop_ on every timer still scheduled, so none keeps a pointer to this loop
// once it is gone.
RunLoop::~RunLoop() {
    std::lock_guard lock(mutex_);
    for (auto& pending : timed_) {
        if (!pending->timer) continue;
        pending->timer->valid_ = false;
        pending->timer->loop_ = nullptr;
    }
}

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();
    return *loop;
}

bool RunLoop::isMainThread() { return std::this_thread::get_id() == mainThreadId; }

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<MonotonicClock>();
    {
        std::lock_guard lock(mutex_);
        // Each deadline keeps its remaining time: with the old clock at 100, a deadline of 105 and
        // the new clock at 3, the deadline becomes 8.
        const double oldNow = clock_->now();
        const double newNow = clock->now();
        for (auto& pending : timed_)
            pending->deadline = newNow + (pending->deadline - oldNow);
        clock_ = std::move(clock);
    }
    // Wakes a waiting run() so that it measures the next deadline against the new clock.
    wake();
}

std::shared_ptr<Clock> RunLoop::clock() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

double RunLoop::now() const { return clock()->now(); }

bool RunLoop::runOnce() {
    bool didWork = runDueTimers();
    // The step's call comes first in each ||, so a true didWork never short-circuits a step away.
    didWork = runPosted() || didWork;
    didWork = runEndOfTurnPerforms() || didWork;
    runObservers();
    return didWork;
}

void RunLoop::run() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) break;
        }
        runOnce();
        waitForWork();
    }
    std::lock_guard lock(mutex_);
    // Cleared on the way out so that a later run() turns again; a stop() made while nothing runs
    // stays set and ends the next run() before any turn.
    stopRequested_ = false;
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    condition_.notify_all();
}

int RunLoop::runUntilIdle(int maxTurns) {
    int turns = 0;
    // The do-while runs at least one turn, even when maxTurns is 0 or less.
    do {
        ++turns;
    } while (runOnce() && turns < maxTurns);
    return turns;
}

void RunLoop::wake() {
    {
        std::lock_guard lock(mutex_);
        wakeRequested_ = true;
    }
    condition_.notify_all();
}

void RunLoop::waitForWork() {
    std::unique_lock lock(mutex_);
    // A loop rather than a single wait, so spurious wake-ups and notifications for work not yet
    // due go back to waiting.
    while (!wakeRequested_ && !stopRequested_ && !hasImmediateWorkLocked()) {
        const auto deadline = earliestDeadlineLocked();
        // Waiting on a clock that does not advance by itself would never reach a deadline, so in
        // that case only a notification ends the wait.
        if (deadline && clock_->advancesByItself()) {
            const double remaining = *deadline - clock_->now();
            condition_.wait_for(lock, std::chrono::duration<double>(remaining));
        } else {
            condition_.wait(lock);
        }
    }
    // Consumes the wake, so it ends a single wait only.
    wakeRequested_ = false;
}

std::optional<double> RunLoop::nextDeadline() const {
    std::lock_guard lock(mutex_);
    if (!posted_.empty() || !endOfTurn_.empty()) return clock_->now();
    return earliestDeadlineLocked();
}

void RunLoop::post(Work work) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(work));
    }
    condition_.notify_all();
}

void RunLoop::postAfter(double delay, Work work) {
    auto pending = std::make_shared<Pending>();
    pending->work = std::move(work);
    {
        std::lock_guard lock(mutex_);
        // A negative delay counts as 0, so the entry is due in the next turn's timer step.
        pending->deadline = clock_->now() + std::max(delay, 0.0);
        addTimedLocked(std::move(pending));
    }
    condition_.notify_all();
}

void RunLoop::performAfterDelay(const void* target, std::string_view key, double delay, Work work) {
    auto pending = std::make_shared<Pending>();
    pending->target = target;
    pending->key = std::string(key);
    pending->keyed = true;
    pending->work = std::move(work);
    {
        std::lock_guard lock(mutex_);
        // Removing the earlier request first is what makes a burst run once; its scheduled flag is
        // cleared too, so a batch that already holds it skips it.
        removeKeyedLocked(target, key, false);
        if (delay > 0) {
            pending->deadline = clock_->now() + delay;
            addTimedLocked(std::move(pending));
        } else {
            pending->sequence = nextSequence_++;
            endOfTurn_.push_back(std::move(pending));
        }
    }
    condition_.notify_all();
}

void RunLoop::cancelPerform(const void* target, std::string_view key) {
    std::lock_guard lock(mutex_);
    removeKeyedLocked(target, key, false);
}

void RunLoop::cancelPerforms(const void* target) {
    std::lock_guard lock(mutex_);
    removeKeyedLocked(target, {}, true);
}

bool RunLoop::hasPendingPerform(const void* target, std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto matches = [&](const std::shared_ptr<Pending>& pending) {
        return pending->keyed && pending->target == target && pending->key == key;
    };
    return std::any_of(timed_.begin(), timed_.end(), matches) ||
           std::any_of(endOfTurn_.begin(), endOfTurn_.end(), matches);
}

RunLoop::ObserverId RunLoop::addEndOfTurnObserver(Work observer) {
    std::lock_guard lock(mutex_);
    auto entry = std::make_shared<Observer>();
    entry->id = nextObserverId_++;
    entry->work = std::move(observer);
    observers_.push_back(entry);
    return entry->id;
}

void RunLoop::removeEndOfTurnObserver(ObserverId id) {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(observers_.begin(), observers_.end(),
                              [id](const auto& entry) { return entry->id == id; });
    if (found == observers_.end()) return;
    (*found)->active = false;
    observers_.erase(found);
}

void RunLoop::scheduleTimer(std::shared_ptr<Timer> timer, double deadline) {
    auto pending = std::make_shared<Pending>();
    pending->timer = std::move(timer);
    pending->deadline = deadline;
    {
        std::lock_guard lock(mutex_);
        addTimedLocked(std::move(pending));
    }
    condition_.notify_all();
}

void RunLoop::unscheduleTimer(const Timer* timer) {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(timed_.begin(), timed_.end(), [timer](const auto& pending) {
        return pending->timer.get() == timer;
    });
    if (found == timed_.end()) return;
    (*found)->scheduled = false;
    timed_.erase(found);
}

bool RunLoop::runDueTimers() {
    std::vector<std::shared_ptr<Pending>> due;
    double now = 0;
    {
        std::lock_guard lock(mutex_);
        now = clock_->now();
        for (auto& pending : timed_)
            if (pending->deadline <= now + dueTolerance) due.push_back(pending);
    }
    // Earliest deadline first; equal deadlines run in the order they were scheduled.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a->deadline != b->deadline ? a->deadline < b->deadline : a->sequence < b->sequence;
    });

    bool ran = false;
    for (auto& pending : due) {
        std::shared_ptr<Timer> timer;
        {
            std::lock_guard lock(mutex_);
            // Earlier work in this batch may have cancelled or unscheduled this entry.
            if (!pending->scheduled) continue;
            timer = pending->timer;
            if (timer && timer->repeats_) {
                // Keep the phase; ticks missed while the loop was late are skipped.
                const double missed =
                    std::max(0.0, std::floor((now - pending->deadline) / timer->interval_));
                pending->deadline += (missed + 1) * timer->interval_;
            } else {
                pending->scheduled = false;
                timed_.erase(std::find(timed_.begin(), timed_.end(), pending));
            }
        }
        ran = true;
        if (timer) {
            // A one-shot timer is marked invalid before its action runs, and the action runs
            // unlocked, so it may schedule again.
            if (!timer->repeats_) timer->valid_ = false;
            timer->action_(*timer);
        } else {
            pending->work();
        }
    }
    return ran;
}

bool RunLoop::runPosted() {
    std::deque<Work> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping takes only what was posted before this step; work that the batch posts lands in
        // the emptied posted_ and waits for the next turn.
        batch.swap(posted_);
    }
    for (auto& work : batch)
        work();
    return !batch.empty();
}

bool RunLoop::runEndOfTurnPerforms() {
    std::vector<std::shared_ptr<Pending>> batch;
    {
        std::lock_guard lock(mutex_);
        batch = endOfTurn_;
    }
    bool ran = false;
    for (auto& pending : batch) {
        {
            std::lock_guard lock(mutex_);
            if (!pending->scheduled) continue;
            pending->scheduled = false;
            // Removed before it runs, so a perform that requests itself again lands in endOfTurn_
            // for the next turn instead of in this batch.
            endOfTurn_.erase(std::find(endOfTurn_.begin(), endOfTurn_.end(), pending));
        }
        ran = true;
        pending->work();
    }
    return ran;
}

void RunLoop::runObservers() {
    std::vector<std::shared_ptr<Observer>> batch;
    {
        std::lock_guard lock(mutex_);
        batch = observers_;
    }
    for (auto& observer : batch) {
        {
            std::lock_guard lock(mutex_);
            if (!observer->active) continue;
        }
        // Runs unlocked, so an observer may add or remove observers; ones added now wait for the
        // next turn.
        observer->work();
    }
}

void RunLoop::removeKeyedLocked(const void* target, std::string_view key, bool anyKey) {
    auto matches = [&](const std::shared_ptr<Pending>& pending) {
        const bool hit =
            pending->keyed && pending->target == target && (anyKey || pending->key == key);
        // Marking the entry inside the predicate also reaches entries already copied into a
        // running batch, which then skip them.
        if (hit) pending->scheduled = false;
        return hit;
    };
    std::erase_if(timed_, matches);
    std::erase_if(endOfTurn_, matches);
}

void RunLoop::addTimedLocked(std::shared_ptr<Pending> pending) {
    pending->sequence = nextSequence_++;
    timed_.push_back(std::move(pending));
}

std::optional<double> RunLoop::earliestDeadlineLocked() const {
    std::optional<double> earliest;
    for (const auto& pending : timed_)
        if (!earliest || pending->deadline < *earliest) earliest = pending->deadline;
    return earliest;
}

bool RunLoop::hasImmediateWorkLocked() const {
    if (!posted_.empty() || !endOfTurn_.empty()) return true;
    const auto earliest = earliestDeadlineLocked();
    // Uses the same tolerance as runDueTimers, so the wait never sleeps on a timer that the next
    // turn would run.
    return earliest && *earliest <= clock_->now() + dueTolerance;
}

} // namespace sys
