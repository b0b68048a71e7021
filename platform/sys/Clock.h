#pragma once

namespace sys {

// A source of monotonic time in seconds. The run loop reads it to decide
// which timers are due; tests swap in a TestClock so that time moves only
// when they say so.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since an arbitrary fixed origin; never decreases.
    [[nodiscard]] virtual double now() const = 0;

    // Whether time passes on its own. A waiting run loop only sets a timeout
    // for its next deadline when it does; otherwise it waits to be woken.
    [[nodiscard]] virtual bool advancesByItself() const = 0;
};

} // namespace sys
