#pragma once

// Internal to the view toolkit: the run loop's clock and deferred work, in
// one place so animations and gesture timing agree on the time.

#include <functional>

namespace ui::loop {

[[nodiscard]] double now();
// Runs `work` on the main run loop after `delay` seconds of its clock; a
// delay of 0 runs it at the end of the current turn.
void after(double delay, std::function<void()> work);

} // namespace ui::loop
