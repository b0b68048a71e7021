/*
 * Exercises the dispatch queues: the main queue, which hands tasks to the main RunLoop; serial
 * queues; the global queues of each priority; and Once. The fixture puts RunLoop::main on a
 * TestClock, so `after` delays pass only when a test calls `advance`. Tests that cross threads
 * turn the main loop with `run()` while workers call into it. In each such test a worker posts
 * `stop` as its last task, and `run()` returns only after the work before it has been served.
 * Serial and global tests use a TaskGroup, whose `wait` returns once every task given to it has
 * run.
 */
#include "platform/sys/Queue.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Once.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/TaskGroup.h"
#include "platform/sys/TestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace sys {
namespace {

// The main loop runs on a test clock here; whatever a test leaves queued is
// drained before the next.
class MainQueueTest : public ::testing::Test {
protected:
    // The main loop only reads time through this clock while a test runs, so nothing becomes due
    // until the test advances it.
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    void SetUp() override {
        RunLoop::main().setClock(clock);
        RunLoop::main().runUntilIdle();
    }
    void TearDown() override {
        RunLoop::main().runUntilIdle();
        RunLoop::main().setClock(nullptr);
    }
};

TEST_F(MainQueueTest, AsyncRunsInALaterTurnInOrder) {
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        Queue::main().async([&order, i] { order.push_back(i); });
    // `async` never runs its task on the calling turn, even when called from the main thread.
    EXPECT_TRUE(order.empty());
    // One turn runs all three tasks, in the order they were queued.
    RunLoop::main().runOnce();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(MainQueueTest, SyncOnTheMainThreadRunsInline) {
    bool ran = false;
    // The task runs before `sync` returns and without a loop turn. Waiting here for the loop would
    // never end, because the main thread is the one that turns it.
    Queue::main().sync([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(MainQueueTest, AfterWaitsForTheLoopClock) {
    int runs = 0;
    Queue::main().after(0.8, [&] { ++runs; });
    clock->advance(0.7);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(runs, 0);
    // This makes 0.8 seconds in all on the loop's clock, exactly the delay, so the task is now due
    // and runs once.
    clock->advance(0.1);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainQueueTest, WorkersSyncToMainWhileMainRunsItsLoop) {
    const std::thread::id mainThread = std::this_thread::get_id();
    // 3 workers times 50 rounds gives 150 `sync` calls, and each one must run its task on the main
    // thread.
    constexpr int workers = 3, rounds = 50;
    std::atomic<int> onMain{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            for (int r = 0; r < rounds; ++r)
                Queue::main().sync([&] {
                    if (std::this_thread::get_id() == mainThread) ++onMain;
                });
            // Only the last worker to finish posts `stop`. Every worker's `sync` calls have
            // returned by then, so none is left waiting when the loop stops.
            if (++finished == workers) Queue::main().async([] { RunLoop::main().stop(); });
        });
    }
    // The workers' `sync` calls block until this loop runs their tasks; without the loop turning
    // here, the threads would never finish.
    RunLoop::main().run();
    for (auto& thread : threads)
        thread.join();
    // Expects all 150 tasks to have run on the main thread.
    EXPECT_EQ(onMain.load(), workers * rounds);
}

TEST_F(MainQueueTest, SyncFromAWorkerRethrowsTheTasksException) {
    bool caught = false;
    std::thread worker([&] {
        try {
            // The task throws on the main thread; `sync` carries the exception back and rethrows
            // it on the worker.
            Queue::main().sync([] { throw std::runtime_error("broken"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
        // The stop is posted after the catch, so the loop keeps turning until the worker has its
        // result.
        Queue::main().async([] { RunLoop::main().stop(); });
    });
    RunLoop::main().run();
    worker.join();
    // `caught` is written on the worker and read only after `join`, which orders the two.
    EXPECT_TRUE(caught);
}

TEST(SerialQueueTest, RunsTasksOneAtATimeInOrder) {
    auto queue = Queue::createSerial("test.serial");
    EXPECT_EQ(queue->label(), "test.serial");
    std::vector<int> order;
    std::atomic<int> running{0};
    bool overlapped = false;
    TaskGroup group;
    for (int i = 0; i < 200; ++i) {
        // `order` is pushed to without a lock, so the 0 to 199 sequence holds only if the queue
        // runs one task at a time in order.
        group.async(*queue, [&, i] {
            // `running` counts the tasks inside their body; a second one entering would push it
            // past 1.
            if (++running > 1) overlapped = true;
            order.push_back(i);
            --running;
        });
    }
    group.wait();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(overlapped);
}

TEST(SerialQueueTest, SyncWaitsForEarlierTasksAndRunsInlineFromItsOwnTask) {
    auto queue = Queue::createSerial("test.sync");
    std::vector<int> order;
    queue->async([&] { order.push_back(1); });
    // `sync` from outside the queue waits behind the task queued before it, so 1 comes before 2.
    queue->sync([&] {
        order.push_back(2);
        // A `sync` onto the same queue from its own task runs inline. Queuing it instead would
        // wait on the very task that is running.
        queue->sync([&] { order.push_back(3); });
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // As on the main queue, an exception from the task comes out of `sync`.
    EXPECT_THROW(queue->sync([] { throw std::logic_error("x"); }), std::logic_error);
}

TEST(SerialQueueTest, DestroyingTheQueueFinishesQueuedTasks) {
    std::atomic<int> done{0};
    {
        auto queue = Queue::createSerial("test.drain");
        for (int i = 0; i < 20; ++i)
            queue->async([&] { ++done; });
    }
    EXPECT_EQ(done.load(), 20);
}

TEST(GlobalQueueTest, EveryPriorityRunsItsTasksOffTheCallingThread) {
    const auto caller = std::this_thread::get_id();
    std::atomic<int> done{0};
    std::atomic<int> onCaller{0};
    TaskGroup group;
    // 3 priorities times 30 tasks gives the 90 counted below.
    for (auto priority : {Queue::Priority::Low, Queue::Priority::Default, Queue::Priority::High})
        for (int i = 0; i < 30; ++i)
            group.async(Queue::global(priority), [&] {
                if (std::this_thread::get_id() == caller) ++onCaller;
                ++done;
            });
    group.wait();
    EXPECT_EQ(done.load(), 90);
    EXPECT_EQ(onCaller.load(), 0);
    // `global()` with no argument gives the very same queue object as the Default priority.
    EXPECT_EQ(&Queue::global(), &Queue::global(Queue::Priority::Default));
    EXPECT_NE(&Queue::global(Queue::Priority::Low), &Queue::global(Queue::Priority::High));
}

TEST(OnceTest, RunsOnceAcrossThreads) {
    Once once;
    std::atomic<int> runs{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { once.call([&] { ++runs; }); });
    for (auto& thread : threads)
        thread.join();
    // Eight racing threads plus this later call make nine calls, yet the action runs once.
    once.call([&] { ++runs; });
    EXPECT_EQ(runs.load(), 1);
}

} // namespace
} // namespace sys
