/*
 * Tests the RunLoop: the order of work within a turn, `performAfterDelay` requests keyed by target
 * and key, cancelling, end-of-turn observers, `nextDeadline`, switching clocks, and stopping or
 * waking from another thread. It also tests Timer and DisplayLink scheduled on a loop. Each test
 * gets its own loop on a TestClock that starts at 100, so a deadline reads as 100 plus its delay.
 * `record` returns a closure that appends a label to `trace`, and tests compare that list to check
 * order.
 */
#include "platform/sys/RunLoop.h"
#include "platform/sys/DisplayLink.h"
#include "platform/sys/MonotonicClock.h"
#include "platform/sys/TestClock.h"
#include "platform/sys/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sys {
namespace {

class RunLoopTest : public ::testing::Test {
protected:
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>(100.0);
    RunLoop loop{clock};
    std::vector<std::string> trace;

    auto record(std::string what) {
        return [this, what] { trace.push_back(what); };
    }
};

TEST(ClockTest, MonotonicClockNeverGoesBack) {
    MonotonicClock clock;
    const double first = clock.now();
    // A later reading is never less than an earlier one.
    EXPECT_GE(clock.now(), first);
    EXPECT_TRUE(clock.advancesByItself());
}

TEST(ClockTest, TestClockMovesOnlyForward) {
    TestClock clock(5);
    EXPECT_FALSE(clock.advancesByItself());
    clock.advance(0.25);
    EXPECT_DOUBLE_EQ(clock.now(), 5.25);
    // A negative advance is ignored and the time stays at 5.25.
    clock.advance(-1);
    EXPECT_DOUBLE_EQ(clock.now(), 5.25);
}

TEST_F(RunLoopTest, TurnRunsTimersThenPostedWorkThenZeroDelayPerformsThenObservers) {
    loop.addEndOfTurnObserver(record("observer"));
    loop.performAfterDelay(this, "zero", 0, record("perform 0"));
    loop.post(record("posted"));
    loop.postAfter(1, record("timer"));
    clock->advance(1);

    // `runOnce` returns true when it ran work. The order is timer, posted work, zero-delay
    // performs, then observers, whatever order they were added in.
    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(trace, (std::vector<std::string>{"timer", "posted", "perform 0", "observer"}));
    trace.clear();
    // A turn with no work returns false, yet observers still run on every turn.
    EXPECT_FALSE(loop.runOnce());
    EXPECT_EQ(trace, std::vector<std::string>{"observer"});
}

TEST_F(RunLoopTest, ZeroDelayPerformRequestedDuringTurnRunsAtItsEnd) {
    loop.addEndOfTurnObserver(record("observer"));
    loop.post([this] {
        trace.push_back("posted");
        // A perform requested from posted work in this turn still runs in the same turn, before
        // the observers.
        loop.performAfterDelay(this, "redraw", 0, record("redraw"));
    });
    loop.runOnce();
    EXPECT_EQ(trace, (std::vector<std::string>{"posted", "redraw", "observer"}));
}

TEST_F(RunLoopTest, RepeatedRequestsForOneTargetAndKeyCoalesce) {
    int first = 0, last = 0, other = 0;
    for (int i = 0; i < 5; ++i)
        loop.performAfterDelay(this, "update", 0, [&] { ++first; });
    // Six requests share (this, "update"). Each one replaces the one before, so only this last
    // action runs; "other" is a separate entry.
    loop.performAfterDelay(this, "update", 0, [&] { ++last; });
    loop.performAfterDelay(this, "other", 0, [&] { ++other; });
    EXPECT_TRUE(loop.hasPendingPerform(this, "update"));

    loop.runUntilIdle();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(other, 1);
    EXPECT_FALSE(loop.hasPendingPerform(this, "update"));
}

TEST_F(RunLoopTest, ReplacingADelayedPerformTakesTheNewDelay) {
    int runs = 0;
    loop.performAfterDelay(this, "show", 0.8, [&] { ++runs; });
    clock->advance(0.5);
    // Replacing the request at t = 100.5 restarts the 0.8 delay from then, making it due at 101.3,
    // not 100.8. At 101.0 it has not run; at 101.3 it runs once.
    loop.performAfterDelay(this, "show", 0.8, [&] { ++runs; });
    clock->advance(0.5);
    loop.runUntilIdle();
    EXPECT_EQ(runs, 0);
    clock->advance(0.3);
    loop.runUntilIdle();
    EXPECT_EQ(runs, 1);
}

TEST_F(RunLoopTest, CancelledPerformsNeverRun) {
    int a = 0, b = 0, kept = 0;
    int otherTarget = 0;
    loop.performAfterDelay(this, "a", 0, [&] { ++a; });
    loop.performAfterDelay(this, "b", 2, [&] { ++b; });
    // The same key under another target is a separate entry, so cancelling for `this` leaves it.
    loop.performAfterDelay(&otherTarget, "a", 0, [&] { ++kept; });
    loop.cancelPerform(this, "a");
    loop.runUntilIdle();
    // This drops every key of `this`, including "b", which is not yet due.
    loop.cancelPerforms(this);
    clock->advance(5);
    loop.runUntilIdle();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(kept, 1);
}

TEST_F(RunLoopTest, PerformCancelledByAnEarlierOneInTheSameTurnDoesNotRun) {
    int cancelled = 0;
    // Both performs are due in the same turn; the first one removes the second before it is
    // reached.
    loop.performAfterDelay(this, "first", 0, [&] { loop.cancelPerform(this, "second"); });
    loop.performAfterDelay(this, "second", 0, [&] { ++cancelled; });
    loop.runUntilIdle();
    EXPECT_EQ(cancelled, 0);
}

TEST_F(RunLoopTest, SelfReschedulingPerformRunsOncePerTurn) {
    int steps = 0;
    std::function<void()> step = [&] {
        ++steps;
        // A request made from inside a running perform waits for the next turn, so each `runOnce`
        // runs `step` once instead of looping forever.
        loop.performAfterDelay(this, "step", 0, step);
    };
    loop.performAfterDelay(this, "step", 0, step);
    loop.runOnce();
    EXPECT_EQ(steps, 1);
    loop.runOnce();
    EXPECT_EQ(steps, 2);
    // `step` always queues itself again, so the loop never goes idle, and the run stops at its cap
    // of 10 turns and returns that count.
    EXPECT_EQ(loop.runUntilIdle(10), 10);
    // This removes the pending perform, which refers to the local `step`, before the test body
    // ends.
    loop.cancelPerforms(this);
}

TEST_F(RunLoopTest, RemovedObserverIsNotCalled) {
    int calls = 0;
    const auto id = loop.addEndOfTurnObserver([&] { ++calls; });
    loop.runOnce();
    loop.removeEndOfTurnObserver(id);
    loop.runOnce();
    EXPECT_EQ(calls, 1);
}

TEST_F(RunLoopTest, NextDeadlineFollowsPendingWork) {
    EXPECT_FALSE(loop.nextDeadline());
    loop.postAfter(2, [] {});
    EXPECT_DOUBLE_EQ(*loop.nextDeadline(), 102);
    loop.post([] {});
    // Posted work is due now, so the deadline drops from 102 to the current time, 100.
    EXPECT_DOUBLE_EQ(*loop.nextDeadline(), 100);
}

TEST_F(RunLoopTest, SwitchingClocksKeepsTheTimeLeft) {
    int runs = 0;
    loop.postAfter(2, [&] { ++runs; });
    auto other = std::make_shared<TestClock>(7);
    loop.setClock(other);
    // The 2 seconds left carry over to the new clock: 7 + 2 = 9.
    EXPECT_DOUBLE_EQ(*loop.nextDeadline(), 9);
    other->advance(1.5);
    // At 8.5 the timer is not yet due; the next advance brings it to 9.
    loop.runUntilIdle();
    EXPECT_EQ(runs, 0);
    other->advance(0.5);
    loop.runUntilIdle();
    EXPECT_EQ(runs, 1);
}

TEST_F(RunLoopTest, RunReturnsAfterStopFromAnotherThread) {
    int ran = 0;
    std::thread other([&] {
        loop.post([&] { ++ran; });
        // `stop` arrives as a posted task after the increment, so `run()` returns with `ran` at 1.
        loop.post([&] { loop.stop(); });
    });
    loop.run();
    other.join();
    EXPECT_EQ(ran, 1);
}

TEST_F(RunLoopTest, WakeEndsAWaitWithNothingScheduled) {
    std::thread waker([&] { loop.wake(); });
    // With nothing scheduled, this wait would block until something wakes it; the other thread's
    // `wake` ends it.
    loop.waitForWork();
    waker.join();
    SUCCEED();
}

TEST_F(RunLoopTest, RepeatingTimerFiresOncePerIntervalAndSkipsMissedTicks) {
    int fires = 0;
    auto timer = Timer::scheduled(
        0.25, true, [&](Timer&) { ++fires; }, loop);
    struct Step {
        double advance;
        int expectedFires;
    };
    const Step steps[] = {
        {0.1, 0},  // not yet due
        {0.15, 1}, // t = 0.25
        {0.25, 2}, // t = 0.5
        {1.0, 3},  // t = 1.5: late, fires once, missed ticks dropped
        {0.2, 3},  // t = 1.7: phase kept, next tick at 1.75
        {0.05, 4}, // t = 1.75
    };
    for (const auto& step : steps) {
        clock->advance(step.advance);
        loop.runUntilIdle();
        EXPECT_EQ(fires, step.expectedFires) << "after advancing " << step.advance;
    }
    // After `invalidate`, a further second of time adds no fires.
    timer->invalidate();
    clock->advance(1);
    loop.runUntilIdle();
    EXPECT_EQ(fires, 4);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndBecomesInvalid) {
    int fires = 0;
    auto timer = Timer::scheduled(
        0.5, false, [&](Timer&) { ++fires; }, loop);
    EXPECT_TRUE(timer->isValid());
    // The clock jumps far past the 0.5 delay twice, but a one-shot timer fires only on the first
    // pass.
    clock->advance(3);
    loop.runUntilIdle();
    clock->advance(3);
    loop.runUntilIdle();
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, TimerInvalidatedInItsOwnActionStops) {
    int fires = 0;
    Timer::scheduled(
        0.1, true,
        [&](Timer& timer) {
            if (++fires == 2) timer.invalidate();
        },
        loop);
    for (int i = 0; i < 5; ++i) {
        clock->advance(0.1);
        loop.runUntilIdle();
    }
    EXPECT_EQ(fires, 2);
    // No deadline is left, so the loop no longer holds the timer.
    EXPECT_FALSE(loop.nextDeadline());
}

TEST_F(RunLoopTest, TimersOfADestroyedLoopAreInvalid) {
    // A loop the test owns, so it can be destroyed while the timer is still held.
    auto own = std::make_unique<RunLoop>(clock);
    auto timer = Timer::scheduled(
        1, true, [](Timer&) {}, *own);
    own.reset();
    EXPECT_FALSE(timer->isValid());
    // `invalidate` must still be callable on a timer whose loop is gone.
    timer->invalidate();
}

TEST_F(RunLoopTest, DisplayLinkTicksAtItsRateOnlyWhileRunning) {
    std::vector<double> stamps;
    // 2 frames per second gives 0.5 seconds between frames; `timestamp` gives the loop clock's
    // time for the frame.
    auto link = DisplayLink::create(
        2, [&](DisplayLink& l) { stamps.push_back(l.timestamp()); }, loop);
    link->setPaused(true);
    EXPECT_TRUE(link->isPaused());
    clock->advance(2);
    loop.runUntilIdle();
    EXPECT_TRUE(stamps.empty());

    link->setPaused(false); // t = 102: first frame half a second later
    clock->advance(0.4);
    loop.runUntilIdle();
    // At 102.4 nothing is due; the frames then come at 102.5 and 103.0.
    EXPECT_TRUE(stamps.empty());
    clock->advance(0.1);
    loop.runUntilIdle();
    clock->advance(0.5);
    loop.runUntilIdle();
    EXPECT_EQ(stamps, (std::vector<double>{102.5, 103.0}));

    link->setPaused(true);
    clock->advance(5);
    loop.runUntilIdle();
    EXPECT_EQ(stamps.size(), 2u);

    link->invalidate();
    // Once invalidated, unpausing brings no more frames.
    link->setPaused(false);
    clock->advance(5);
    loop.runUntilIdle();
    EXPECT_EQ(stamps.size(), 2u);
}

TEST_F(RunLoopTest, DisplayLinkStopsWhenReleased) {
    int frames = 0;
    auto link = DisplayLink::create(
        0, [&](DisplayLink&) { ++frames; }, loop);
    EXPECT_DOUBLE_EQ(link->framesPerSecond(), DisplayLink::defaultFramesPerSecond);
    // Releasing the test's pointer stops the link: no frame runs and no deadline is left.
    link.reset();
    clock->advance(1);
    loop.runUntilIdle();
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(loop.nextDeadline());
}

} // namespace
} // namespace sys
