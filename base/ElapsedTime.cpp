/*
 * Keeps one process-wide start time in atomics and logs the seconds elapsed since it for each
 * nonzero tag. A call with tag 0 moves the start to now.
 */
#include "base/ElapsedTime.h"

#include "platform/sys/Log.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<std::chrono::steady_clock::rep> startTicks{0};
std::atomic<bool> started{false};

} // namespace

void logElapsedTime(unsigned tag) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    if (tag == 0) {
        startTicks = now;
        started = true;
        return;
    }
    // Without a start, the time counts from the first tagged call.
    if (!started.exchange(true)) startTicks = now;
    // The stored ticks are raw steady_clock counts, so the difference is rebuilt as a steady_clock
    // duration before it is converted to seconds.
    const std::chrono::steady_clock::duration elapsed{now - startTicks.load()};
    sys::logDebugf("cost time[%d] = %f", static_cast<int>(tag),
                   std::chrono::duration<double>(elapsed).count());
}
