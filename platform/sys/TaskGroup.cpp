/*
 * Counts pending tasks in a State shared with each queued closure, and wait() blocks on its
 * condition until that count reaches zero. The closures' own references keep State alive even if
 * the group is destroyed first.
 */
#include "platform/sys/TaskGroup.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace sys {

struct TaskGroup::State {
    std::mutex mutex;
    std::condition_variable condition;
    std::size_t outstanding = 0;
};

TaskGroup::TaskGroup() : state_(std::make_shared<State>()) {}

void TaskGroup::async(Queue& queue, Queue::Task task) {
    {
        std::lock_guard lock(state_->mutex);
        // Counted before the task is queued, so a wait() called right after async() cannot see
        // zero early.
        ++state_->outstanding;
    }
    queue.async([state = state_, task = std::move(task)] {
        // The count drops even when the task throws, so that wait() returns.
        struct Leave {
            State& state;
            ~Leave() {
                std::lock_guard lock(state.mutex);
                if (--state.outstanding == 0) state.condition.notify_all();
            }
        } leave{*state};
        task();
    });
}

void TaskGroup::wait() {
    std::unique_lock lock(state_->mutex);
    state_->condition.wait(lock, [this] { return state_->outstanding == 0; });
}

} // namespace sys
