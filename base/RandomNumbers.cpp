/*
 * Draws pseudo-random values from random(): a four-digit fraction, then scales it into an integer
 * range.
 */
#include "base/RandomNumbers.h"

#include <cmath>
#include <cstdlib>

float randomFloat() { return static_cast<float>(::random() % 10000) / 10000.0f; }

int32_t randomIntInRange(int32_t min, int32_t max) {
    const float value =
        std::fmaf(randomFloat(), static_cast<float>(max - min), static_cast<float>(min));
    return static_cast<int32_t>(value);
}
