#pragma once

#include "platform/sys/Clock.h"

#include <atomic>

namespace sys {

// A clock that stands still until advanced by hand. Safe to read from any
// thread; tests advance it, then run the loop's turns.
class TestClock final : public Clock {
public:
    explicit TestClock(double start = 0) : now_(start) {}

    [[nodiscard]] double now() const override { return now_.load(); }
    [[nodiscard]] bool advancesByItself() const override { return false; }

    // Moves time forward; a negative step is ignored, since time never runs
    // backwards.
    void advance(double seconds);

private:
    std::atomic<double> now_;
};

} // namespace sys
