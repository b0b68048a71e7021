#pragma once

// Plain random numbers from the C library's random(), which is never seeded,
// so every run of the program draws the same sequence.

#include <cstdint>

// One of 0, 0.0001, ..., 0.9999; never 1.
[[nodiscard]] float randomFloat();
// For min < max, a value in min..max - 1; for min == max, min.
[[nodiscard]] int32_t randomIntInRange(int32_t min, int32_t max);
