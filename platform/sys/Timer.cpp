/*
 * Builds timers and hands them to a run loop for scheduling; invalidate() clears the valid flag
 * once and asks the loop to drop the timer.
 */
#include "platform/sys/Timer.h"

#include "platform/sys/RunLoop.h"

#include <algorithm>

namespace sys {

namespace {
constexpr double minimumRepeatInterval = 0.001;
}

Timer::Timer(double interval, bool repeats, Action action, RunLoop& loop)
    : interval_(repeats && !(interval > 0) ? minimumRepeatInterval : std::max(interval, 0.0)),
      repeats_(repeats), action_(std::move(action)), loop_(&loop) {}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Action action,
                                        RunLoop& loop) {
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(action), loop));
    loop.scheduleTimer(timer, loop.now() + timer->interval_);
    return timer;
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Action action) {
    return scheduled(interval, repeats, std::move(action), RunLoop::main());
}

void Timer::invalidate() {
    // exchange makes every later call, including one from within the action, return at once.
    if (!valid_.exchange(false)) return;
    if (RunLoop* loop = loop_.load()) loop->unscheduleTimer(this);
}

} // namespace sys
