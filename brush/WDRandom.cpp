/*
 * The 32-bit generator state is seeded by a recurrence over 624 words. It is regenerated in place
 * whenever the read index wraps to 0, and each word read is tempered before it is returned.
 */
#include "brush/WDRandom.h"

#include <cmath>

WDRandom::WDRandom(uint32_t seed) {
    MT_[0] = seed;
    for (uint32_t i = 1; i < kStateSize; ++i) {
        const uint32_t w = MT_[i - 1];
        MT_[i] = 1812433253u * (w ^ (w >> 30)) + i;
    }
    // With the index at 0, the first nextInt regenerates the state before reading it.
    ix_ = 0;
}

void WDRandom::generateNumbers() {
    for (int i = 0; i < kStateSize; ++i) {
        const uint32_t next = MT_[(i + 1) % kStateSize];
        const uint32_t y = (MT_[i] & 0x80000000u) | (next & 0x7fffffffu);
        // Entries past the wrap read words already regenerated in this same pass.
        MT_[i] = MT_[(i + 397) % kStateSize] ^ (y >> 1);
        if (next & 1u) MT_[i] ^= 0x9908b0dfu;
    }
}

uint32_t WDRandom::nextInt() {
    if (ix_ == 0) generateNumbers();
    uint32_t y = MT_[ix_];
    ix_ = (ix_ + 1) % kStateSize;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

// The draw modulo 100000 lies in 0..99999, so 99999 maps to exactly 1.0.
float WDRandom::nextFloat() { return static_cast<float>(nextInt() % 100000u) / 99999.0f; }

float WDRandom::nextFloatMin(float min, float max) {
    return std::fmaf(nextFloat(), max - min, min);
}

float WDRandom::nextSign() { return (nextInt() % 2u == 0) ? 1.0f : -1.0f; }
