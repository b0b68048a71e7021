#pragma once

// The system's unseeded random source (glibc's arc4random): tap-stamp
// scatter and picks that must differ from stroke to stroke. Tests replace it
// with a sequence of their own to make those draws repeatable.

#include <cstdint>
#include <functional>

// The next uniform 32-bit number.
[[nodiscard]] uint32_t unseededRandom();

// Replaces the source; an empty function restores the system's. Main thread.
void setUnseededRandomSource(std::function<uint32_t()> source);
