/*
 * Checks PXFilterTask from the main thread, with a fresh task from create() in each test. Tests
 * queue requests with addEvent, final updates with doEvent and follow-ups with asyncWait, and
 * record what ran and on which thread in a Journal or in locals. Requests run on the main thread
 * and final updates run on the task's queue. Several tests therefore block a worker on the main
 * queue and rely on wait() and cancel() to service it. TearDown waits for the task and drains the
 * main run loop, so no callback that captured a test's state runs after the test ends.
 */
#include "effects/PXFilterTask.h"

#include "platform/sys/MainQueue.h"
#include "platform/sys/RunLoop.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// What ran, in order, from whichever thread.
class Journal {
public:
    // Entries can come from the main thread and from a worker, so the journal's order is the order
    // in which they take the lock.
    void add(std::string entry) {
        std::lock_guard guard(mutex_);
        entries_.push_back(std::move(entry));
    }
    // Returns a copy taken under the lock, so a test compares a snapshot while a worker may still
    // be adding.
    [[nodiscard]] std::vector<std::string> entries() const {
        std::lock_guard guard(mutex_);
        return entries_;
    }

private:
    // Mutable so that the const entries() can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

using Entries = std::vector<std::string>;

class PXFilterTaskTest : public ::testing::Test {
protected:
    // The tests compare thread ids with the caller's and turn the main run loop, so they must
    // start on the main thread.
    void SetUp() override { ASSERT_TRUE(sys::RunLoop::isMainThread()); }
    void TearDown() override {
        task->wait();
        sys::RunLoop::main().runUntilIdle();
    }
    // A task of its own, not sharedFilterTask(), so no state carries over between tests.
    std::shared_ptr<PXFilterTask> task = PXFilterTask::create();
    Journal journal;
};

TEST_F(PXFilterTaskTest, SharedTaskIsOneObject) {
    EXPECT_EQ(PXFilterTask::sharedFilterTask(), PXFilterTask::sharedFilterTask());
    EXPECT_NE(PXFilterTask::sharedFilterTask(), nullptr);
    EXPECT_EQ(task->filterQueue()->label(), "filter.queue");
}

TEST_F(PXFilterTaskTest, IdleCancelAndAddRunsTheRequestOnceOnTheMainThread) {
    std::thread::id ranOn;
    int runs = 0;
    task->cancelPreviousEvents();
    task->addEvent([&] {
        ++runs;
        ranOn = std::this_thread::get_id();
    });
    // process() is true as soon as a request is pending; after wait() it is false.
    EXPECT_TRUE(task->process());
    task->wait();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(task->process());
    sys::RunLoop::main().runUntilIdle();
    EXPECT_EQ(runs, 1);
}

// Each cancel before an add drops the pending request, so B is replaced by C before the worker
// reaches it.
TEST_F(PXFilterTaskTest, CancelAndAddWhileARequestRunsKeepsOnlyTheLast) {
    task->addEvent([&] {
        journal.add("A");
        task->cancelPreviousEvents();
        task->addEvent([&] { journal.add("B"); });
        task->cancelPreviousEvents();
        task->addEvent([&] { journal.add("C"); });
    });
    task->wait();
    EXPECT_EQ(journal.entries(), (Entries{"A", "C"}));
}

// Without a cancel, a second add does not replace the pending request: B is kept, C is dropped,
// and nothing stays queued.
TEST_F(PXFilterTaskTest, TwoAddsWithoutACancelRunTheOlder) {
    task->addEvent([&] {
        journal.add("A");
        task->addEvent([&] { journal.add("B"); });
        task->addEvent([&] { journal.add("C"); });
    });
    task->wait();
    EXPECT_EQ(journal.entries(), (Entries{"A", "B"}));
    EXPECT_TRUE(task->runnables().empty());
}

TEST_F(PXFilterTaskTest, FinalUpdateRunsOnTheQueueAndAsyncWaitFollowsIt) {
    std::promise<void> open;
    // The shared future is copied into the update, so the worker holds its own handle to the gate.
    auto gate = open.get_future().share();
    std::promise<void> finished;
    std::thread::id updateThread, waitThread;
    task->doEvent([&, gate] {
        gate.wait();
        updateThread = std::this_thread::get_id();
        journal.add("update");
    });
    EXPECT_TRUE(task->process());
    task->asyncWait([&] {
        waitThread = std::this_thread::get_id();
        journal.add("after");
        finished.set_value();
    });
    EXPECT_TRUE(journal.entries().empty()); // queued, not run at once
    open.set_value();
    // Blocking here is possible because neither callback needs the main queue.
    finished.get_future().wait();
    EXPECT_EQ(journal.entries(), (Entries{"update", "after"}));
    EXPECT_NE(updateThread, std::this_thread::get_id());
    EXPECT_EQ(waitThread, updateThread);
    task->wait();
    EXPECT_FALSE(task->process());
}

// On an idle task asyncWait calls back before it returns, and wait() returns without running
// queued main-queue work.
TEST_F(PXFilterTaskTest, IdleTaskAnswersAtOnce) {
    bool ran = false;
    task->asyncWait([&] { ran = true; });
    EXPECT_TRUE(ran);
    // wait on an idle task turns no run loop: work posted before it stays.
    bool posted = false;
    sys::Queue::main().async([&] { posted = true; });
    task->wait();
    EXPECT_FALSE(posted);
    sys::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(posted);
}

// Null callbacks are ignored: no work is pending, no cancel is set and nothing is queued.
TEST_F(PXFilterTaskTest, EmptyCallbacksChangeNothing) {
    task->addEvent(nullptr);
    task->doEvent(nullptr);
    task->asyncWait(nullptr);
    EXPECT_FALSE(task->process());
    EXPECT_FALSE(task->cancelFlag());
    EXPECT_TRUE(task->runnables().empty());
}

// The cancel flag set while an update runs is cleared again by the next add, so that request still
// runs once the gate opens.
TEST_F(PXFilterTaskTest, AddClearsTheStopRequest) {
    std::promise<void> open;
    auto gate = open.get_future().share();
    task->doEvent([gate] { gate.wait(); });
    task->cancelPreviousEvents();
    EXPECT_TRUE(task->cancelFlag());
    task->addEvent([&] { journal.add("A"); });
    EXPECT_FALSE(task->cancelFlag());
    open.set_value();
    task->wait();
    EXPECT_EQ(journal.entries(), (Entries{"A"}));
}

// The worker waits for the main queue while it runs a request; a final update
// may too. A plain blocking wait on the main thread would never return.
TEST_F(PXFilterTaskTest, WaitOnTheMainThreadReturnsAfterTheRequestTheWorkerWaitsFor) {
    task->addEvent([&] { journal.add("request"); });
    task->wait();
    EXPECT_EQ(journal.entries(), (Entries{"request"}));
    EXPECT_FALSE(task->process());

    std::promise<void> entered;
    // The update blocks in a sync call to the main queue, so wait() on the main thread must
    // service that queue to return.
    task->doEvent([&] {
        entered.set_value();
        sys::Queue::main().sync([&] { journal.add("main work of the update"); });
        journal.add("update");
    });
    entered.get_future().wait(); // the update is now waiting for the main queue
    task->wait();
    EXPECT_EQ(journal.entries(), (Entries{"request", "main work of the update", "update"}));
}

// cancel() does not abandon a started update: it services the main queue until the update ends,
// then leaves the task idle with the flag cleared.
TEST_F(PXFilterTaskTest, CancelOnTheMainThreadLetsTheStartedUpdateFinish) {
    std::promise<void> entered;
    task->doEvent([&] {
        entered.set_value();
        sys::Queue::main().sync([&] { journal.add("main work"); });
        journal.add("update");
    });
    entered.get_future().wait();
    task->cancel();
    EXPECT_EQ(journal.entries(), (Entries{"main work", "update"}));
    EXPECT_FALSE(task->process());
    EXPECT_FALSE(task->cancelFlag());
}

TEST_F(PXFilterTaskTest, ManyCancelAndAddCyclesAlwaysRunTheLastRequest) {
    constexpr int kCycles = 10000;
    std::vector<int> ran;
    for (int i = 0; i < kCycles; ++i) {
        task->cancelPreviousEvents();
        task->addEvent([&ran, i] { ran.push_back(i); });
        // Every seventh cycle (i = 0, 7, 14, …) turns the loop once, so some requests start while
        // others are still being added.
        if (i % 7 == 0) sys::RunLoop::main().runOnce();
    }
    task->wait();
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran.back(), kCycles - 1);
    // Sorted with no equal neighbours means strictly increasing: no request ran twice or out of
    // order, and the last one always ran.
    EXPECT_TRUE(std::is_sorted(ran.begin(), ran.end()));
    EXPECT_EQ(std::adjacent_find(ran.begin(), ran.end()), ran.end());
    EXPECT_FALSE(task->process());
}

// A request added while a final update keeps the task busy still gets a
// worker, without waiting for another request.
TEST_F(PXFilterTaskTest, RequestAddedDuringAFinalUpdateRunsAfterIt) {
    // The update is held by the gate while a preview request is cancelled-and-added, and that
    // request still runs after the update without a further add.
    std::promise<void> open;
    auto gate = open.get_future().share();
    task->doEvent([&, gate] {
        gate.wait();
        journal.add("update");
    });
    task->cancelPreviousEvents();
    task->addEvent([&] { journal.add("preview"); });
    open.set_value();
    task->wait();
    EXPECT_EQ(journal.entries(), (Entries{"update", "preview"}));
}

// A throwing request or update leaves the task idle and usable, and the next request runs.
TEST_F(PXFilterTaskTest, ARequestThatThrowsLeavesTheTaskWorking) {
    task->addEvent([] { throw std::runtime_error("broken effect"); });
    task->wait();
    EXPECT_FALSE(task->process());
    task->doEvent([] { throw std::runtime_error("broken update"); });
    task->wait();
    task->addEvent([&] { journal.add("next"); });
    task->wait();
    EXPECT_EQ(journal.entries(), (Entries{"next"}));
}

// wait() inside a request returns instead of waiting for the request that called it.
TEST_F(PXFilterTaskTest, WaitInsideARequestDoesNotWaitForItself) {
    task->addEvent([&] {
        task->wait();
        journal.add("request");
    });
    task->wait();
    EXPECT_EQ(journal.entries(), (Entries{"request"}));
}

} // namespace
