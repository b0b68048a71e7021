#include "platform/sys/SerialQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace sys {

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable condition;
    std::deque<Task> tasks;
    std::thread worker;
    bool closing = false;
};

namespace {
// The queue whose task the current thread is running, if any.
thread_local const void* currentQueue = nullptr;
} // namespace

SerialQueue::SerialQueue(std::string label)
    : Queue(std::move(label)), state_(std::make_shared<State>()) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closing = true;
    }
    state_->condition.notify_all();
    if (!state_->worker.joinable()) return;
    // The last owner may let go from inside one of the queue's own tasks; the
    // worker then finishes on its own, holding the state it needs.
    if (state_->worker.get_id() == std::this_thread::get_id())
        state_->worker.detach();
    else
        state_->worker.join();
}

void SerialQueue::async(Task task) {
    std::lock_guard lock(state_->mutex);
    state_->tasks.push_back(std::move(task));
    if (!state_->worker.joinable()) {
        state_->worker = std::thread([state = state_] {
            currentQueue = state.get();
            for (;;) {
                Task next;
                {
                    std::unique_lock lock(state->mutex);
                    state->condition.wait(lock,
                                          [&] { return state->closing || !state->tasks.empty(); });
                    if (state->tasks.empty()) return;
                    next = std::move(state->tasks.front());
                    state->tasks.pop_front();
                }
                next();
            }
        });
    }
    state_->condition.notify_one();
}

void SerialQueue::sync(Task task) {
    if (currentQueue == state_.get()) {
        task();
        return;
    }
    asyncAndWait(task);
}

} // namespace sys
