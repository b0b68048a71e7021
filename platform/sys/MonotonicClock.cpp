/*
 * Reports steady_clock time as seconds in a double, counted from that clock's own epoch.
 */
#include "platform/sys/MonotonicClock.h"

#include <chrono>

namespace sys {

double MonotonicClock::now() const {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

} // namespace sys
