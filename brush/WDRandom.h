#pragma once

// The seeded random source behind every stamp image and every stroke's
// jitter: the 32-bit Mersenne Twister, so a seed always gives the same
// sequence. One instance per use (a stamp, a stroke); never shared between
// threads.

#include <array>
#include <cstdint>

class WDRandom {
public:
    explicit WDRandom(uint32_t seed);

    // The next tempered 32-bit word.
    [[nodiscard]] uint32_t nextInt();
    // (nextInt mod 100000) / 99999: both 0 and 1 are reachable.
    [[nodiscard]] float nextFloat();
    // min + nextFloat × (max − min) as one fused multiply-add; the bounds are
    // not reordered.
    [[nodiscard]] float nextFloatMin(float min, float max);
    // +1 for an even draw, −1 for an odd one.
    [[nodiscard]] float nextSign();

    // Regenerates the whole state; nextInt runs it every 624 draws.
    void generateNumbers();

private:
    static constexpr int kStateSize = 624;

    std::array<uint32_t, kStateSize> MT_{};
    int32_t ix_ = 0;
};
