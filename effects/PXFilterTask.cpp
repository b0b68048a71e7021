#include "effects/PXFilterTask.h"

#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/RunLoop.h"

#include <exception>

namespace {

// Effect work that throws must not end the queue's thread or leave the task
// busy for ever: it is logged and the task goes on.
void runLogged(const PXFilterTask::Runnable& runnable) {
    try {
        runnable();
    } catch (const std::exception& error) {
        sys::logf("filter task: %s", error.what());
    } catch (...) {
        sys::log("filter task: unknown exception");
    }
}

} // namespace

std::shared_ptr<PXFilterTask> PXFilterTask::sharedFilterTask() {
    static std::once_flag once;
    static std::shared_ptr<PXFilterTask> shared;
    std::call_once(once, [] { shared = create(); });
    return shared;
}

std::shared_ptr<PXFilterTask> PXFilterTask::create() {
    return std::shared_ptr<PXFilterTask>(new PXFilterTask());
}

PXFilterTask::PXFilterTask() : filterQueue_(sys::Queue::createSerial("filter.queue")) {}

void PXFilterTask::cancelPreviousEvents() {
    std::lock_guard guard(lock_);
    cancelFlag_ = true;
    runnables_.clear();
}

void PXFilterTask::addEvent(Runnable runnable) {
    if (!runnable) return;
    bool startWorker = false;
    {
        std::lock_guard guard(lock_);
        runnables_.push_back(std::move(runnable));
        cancelFlag_ = false;
        process_ = true;
        // Decided under the lock the worker's exit test also holds, so a
        // request added just as the worker finds the list empty is run by a
        // new worker. A final update that keeps the task busy does not stop
        // a worker from starting either: the request would otherwise wait
        // for the next one.
        if (!workerActive_) {
            workerActive_ = true;
            startWorker = true;
        }
    }
    if (startWorker) filterQueue_->async([self = shared_from_this()] { self->runWorker(); });
}

void PXFilterTask::runWorker() {
    process_ = true;
    for (;;) {
        Runnable next;
        {
            std::lock_guard guard(lock_);
            if (runnables_.empty() || cancelFlag_) {
                workerActive_ = false;
                process_ = false;
                cancelFlag_ = false;
                return;
            }
            // The oldest request runs; newer ones are dropped.
            next = std::move(runnables_.front());
            runnables_.clear();
        }
        sys::Queue::main().sync([this, &next] {
            requestRunning_ = true;
            runLogged(next);
            requestRunning_ = false;
        });
    }
}

void PXFilterTask::doEvent(Runnable runnable) {
    if (!runnable) return;
    process_ = true;
    filterQueue_->async([self = shared_from_this(), runnable = std::move(runnable)] {
        runLogged(runnable);
        self->settle();
    });
}

void PXFilterTask::settle() {
    std::lock_guard guard(lock_);
    cancelFlag_ = false;
    if (!workerActive_) process_ = false;
}

void PXFilterTask::cancel() {
    cancelFlag_ = true;
    runStepAndWait([self = shared_from_this()] { self->settle(); });
}

void PXFilterTask::asyncCancel() {
    cancelFlag_ = true;
    filterQueue_->async([self = shared_from_this()] { self->settle(); });
}

void PXFilterTask::wait() {
    if (!process_) return;
    runStepAndWait([self = shared_from_this()] { self->settle(); });
}

void PXFilterTask::asyncWait(Runnable runnable) {
    if (!runnable) return;
    if (process_) {
        filterQueue_->async([runnable = std::move(runnable)] { runLogged(runnable); });
        return;
    }
    runnable();
}

void PXFilterTask::runStepAndWait(const Runnable& step) {
    // Off the main thread nothing on the queue waits for the caller; on the
    // queue's own thread sync runs the step inline.
    if (!sys::RunLoop::isMainThread()) {
        filterQueue_->sync(step);
        return;
    }
    // Called from inside the worker's own request, the work to wait for
    // includes the caller: the step is queued behind it instead.
    if (requestRunning_) {
        filterQueue_->async(step);
        return;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    filterQueue_->async([step, done] {
        step();
        done->store(true);
        sys::RunLoop::main().wake();
    });
    auto& loop = sys::RunLoop::main();
    while (!done->load())
        if (!loop.runOnce()) loop.waitForWork();
}

std::vector<PXFilterTask::Runnable> PXFilterTask::runnables() const {
    std::lock_guard guard(lock_);
    return runnables_;
}

void PXFilterTask::setRunnables(std::vector<Runnable> runnables) {
    std::lock_guard guard(lock_);
    runnables_ = std::move(runnables);
}
