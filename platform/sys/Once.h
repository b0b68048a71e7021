#pragma once

#include <mutex>
#include <utility>

namespace sys {

// Runs an initialisation step exactly once, however many threads ask at
// the same time; the others wait until it has finished. When it throws, the
// next caller tries again.
class Once {
public:
    template <typename F> void call(F&& initialise) {
        std::call_once(flag_, std::forward<F>(initialise));
    }

private:
    std::once_flag flag_;
};

} // namespace sys
