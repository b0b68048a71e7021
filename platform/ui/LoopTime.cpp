/*
 * Forwards the toolkit's clock and deferred work to the main run loop.
 */
#include "platform/ui/LoopTime.h"

#include "platform/sys/RunLoop.h"

namespace ui::loop {

double now() { return sys::RunLoop::main().now(); }

void after(double delay, std::function<void()> work) {
    // Negative delays are treated as 0.
    sys::RunLoop::main().postAfter(delay > 0 ? delay : 0, std::move(work));
}

} // namespace ui::loop
