#pragma once

// The process-wide runner of effect work asked for by the interface.
// Previews are asked for far faster than they render, so requests are
// coalesced: callers drop what is still pending, then add the new request; a
// worker on "filter.queue" hands the pending request to the main queue and
// waits until it has run. A final update runs on "filter.queue" itself
// (doEvent), and callers can wait for it or queue a callback behind it.
//
// Requests are added and cancelled on the main thread. A request that has
// started is never interrupted: a cancel affects only what has not started.

#include "platform/sys/Queue.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class PXFilterTask : public std::enable_shared_from_this<PXFilterTask> {
public:
    using Runnable = std::function<void()>;

    // The singleton, made on first use.
    static std::shared_ptr<PXFilterTask> sharedFilterTask();
    // A task of its own, with its own "filter.queue"; the application uses
    // only the singleton.
    static std::shared_ptr<PXFilterTask> create();

    // Drops every pending request and asks the worker to stop.
    void cancelPreviousEvents();
    // Queues a request to run on the main queue; an empty callback is
    // ignored. The request is never dropped by an earlier cancel.
    void addEvent(Runnable runnable);
    // Runs the callback on "filter.queue" after what is queued there; an
    // empty callback is ignored.
    void doEvent(Runnable runnable);
    // Asks the worker to stop and returns once the queue has finished what
    // was queued before.
    void cancel();
    // The same without waiting.
    void asyncCancel();
    // When busy, returns once the queue has finished what was queued before;
    // when idle, returns at once.
    void wait();
    // When busy, queues the callback on "filter.queue" behind the running
    // work; when idle, calls it at once on the caller's thread.
    void asyncWait(Runnable runnable);

    // Busy: a worker or a final update is queued or running.
    [[nodiscard]] bool process() const { return process_.load(); }
    void setProcess(bool process) { process_.store(process); }
    // Stop request for the worker.
    [[nodiscard]] bool cancelFlag() const { return cancelFlag_.load(); }
    void setCancelFlag(bool cancelFlag) { cancelFlag_.store(cancelFlag); }
    // The pending requests, oldest first.
    [[nodiscard]] std::vector<Runnable> runnables() const;
    void setRunnables(std::vector<Runnable> runnables);
    [[nodiscard]] const std::shared_ptr<sys::Queue>& filterQueue() const { return filterQueue_; }

private:
    PXFilterTask();

    void runWorker();
    // Clears the stop request, and the busy flag unless a worker is still
    // queued or running.
    void settle();
    // Runs the step on "filter.queue" and returns once it has run. On the
    // main thread it keeps running main-queue work meanwhile, since the
    // worker or a final update may be waiting for the main queue.
    void runStepAndWait(const Runnable& step);

    std::atomic<bool> process_{false};
    std::atomic<bool> cancelFlag_{false};
    mutable std::mutex lock_;
    std::vector<Runnable> runnables_;
    // Whether a worker is queued or running; read and written under lock_,
    // so that adding a request and the worker's exit test cannot miss each
    // other.
    bool workerActive_ = false;
    // Set while the worker's request runs on the main thread.
    std::atomic<bool> requestRunning_{false};
    std::shared_ptr<sys::Queue> filterQueue_;
};
