/*
 * Adds a positive step to the clock with a compare-exchange retry loop; zero, negative and NaN
 * steps do nothing.
 */
#include "platform/sys/TestClock.h"

namespace sys {

void TestClock::advance(double seconds) {
    if (!(seconds > 0)) return;
    double current = now_.load();
    while (!now_.compare_exchange_weak(current, current + seconds)) {
    }
}

} // namespace sys
