#include "platform/sys/MainQueue.h"

#include "platform/sys/RunLoop.h"

#include <exception>
#include <future>

namespace sys {

void MainQueue::async(Task task) { RunLoop::main().post(std::move(task)); }

void MainQueue::sync(Task task) {
    if (RunLoop::isMainThread()) {
        task();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    RunLoop::main().post([&task, &done] {
        try {
            task();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    finished.get();
}

void MainQueue::after(double delay, Task task) {
    RunLoop::main().postAfter(delay, std::move(task));
}

} // namespace sys
