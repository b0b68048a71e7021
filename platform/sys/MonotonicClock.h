#pragma once

#include "platform/sys/Clock.h"

namespace sys {

// The real clock: the system's monotonic time, unaffected by changes of the
// wall-clock time.
class MonotonicClock final : public Clock {
public:
    [[nodiscard]] double now() const override;
    [[nodiscard]] bool advancesByItself() const override { return true; }
};

} // namespace sys
