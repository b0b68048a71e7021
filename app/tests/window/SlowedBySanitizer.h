#pragma once

// PENTIMO_SLOWED_BY_SANITIZER is defined where the address sanitizer runs:
// every step of a program then takes several times longer, and a test that
// waits for another process gives it more time.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PENTIMO_SLOWED_BY_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PENTIMO_SLOWED_BY_SANITIZER 1
#endif

#include <chrono>

namespace windowtest {

// How long a test waits for another process that plainly takes up to
// `plain`: three times as long where the sanitizer slows every step.
constexpr std::chrono::seconds waitLimit(std::chrono::seconds plain) {
#ifdef PENTIMO_SLOWED_BY_SANITIZER
    return plain * 3;
#else
    return plain;
#endif
}

} // namespace windowtest
