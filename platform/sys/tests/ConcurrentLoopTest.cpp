#include "platform/sys/ConcurrentLoop.h"
#include "platform/sys/TaskGroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace sys {
namespace {

TEST(ConcurrentLoopTest, RunsEveryIterationOnceAndReturnsWhenAllHaveRun) {
    for (const std::size_t count :
         {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(7), std::size_t(1000)}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(count);
        concurrentLoop(count, [&](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(runs[i].load(), 1) << "iteration " << i;
    }
}

TEST(ConcurrentLoopTest, FinishesWhenEveryWorkerOfItsQueueIsBusyWithLoops) {
    // As many loops as there are threads, each started on a worker of the
    // queue its helpers go to: no loop may wait for help that cannot come.
    const std::size_t loops = std::max(2u, std::thread::hardware_concurrency()) * 2;
    std::atomic<std::size_t> total{0};
    TaskGroup group;
    for (std::size_t l = 0; l < loops; ++l)
        group.async(Queue::global(Queue::Priority::High),
                    [&] { concurrentLoop(64, [&](std::size_t) { ++total; }); });
    group.wait();
    EXPECT_EQ(total.load(), loops * 64);
}

} // namespace
} // namespace sys
