#pragma once

// Waiting in a benchmark for work that finishes on the main loop (a save's
// completion, a replay's steps): the loop is turned while it has work and
// otherwise sleeps until work is posted or a timer is due, so the wait
// takes no processor time from the work it waits for.

#include "platform/sys/RunLoop.h"

#include <functional>
#include <memory>

namespace bench {

// Turns the main loop until done() holds; false when `limitSeconds` pass
// first.
inline bool turnUntil(const std::function<bool()>& done, double limitSeconds = 120) {
    auto& loop = sys::RunLoop::main();
    auto expired = std::make_shared<bool>(false);
    loop.postAfter(limitSeconds, [expired] { *expired = true; });
    while (!done()) {
        if (*expired) return false;
        if (!loop.runOnce()) loop.waitForWork();
    }
    return true;
}

} // namespace bench
