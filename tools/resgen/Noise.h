#pragma once

// Deterministic randomness for the generator: a small seeded generator and
// lattice noise that can repeat with a period, so that a picture built from
// it tiles without seams. Nothing here depends on the platform's random
// sources, so the same seed gives the same bytes everywhere.

#include "tools/resgen/Field.h"

#include <cstdint>

namespace resgen {

// SplitMix64: small, fast and well mixed; plenty for picture making.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // Uniform in [0, 1).
    double uniform();
    // Uniform in [low, high).
    double range(double low, double high) { return low + (high - low) * uniform(); }
    // Uniform integer in [0, count).
    int below(int count);
    // Standard normal (Box–Muller).
    double normal();

private:
    uint64_t state_;
};

// A 32-bit hash of lattice coordinates and a seed.
[[nodiscard]] uint32_t latticeHash(int x, int y, uint32_t seed);

// Smooth gradient noise in about -1..1 at (x, y) in lattice units. With
// periods above 0 the lattice repeats every periodX × periodY cells.
[[nodiscard]] float gradientNoise(float x, float y, uint32_t seed, int periodX = 0,
                                  int periodY = 0);

struct FbmSettings {
    float cells = 8;   // lattice cells across the width at the first octave
    int octaves = 4;   // each octave doubles the cells
    float gain = 0.5f; // amplitude of each octave relative to the last
    bool tileable = false;
};

// Fractal noise over a width × height plane, mapped to 0..1 (0.5 on
// average). When tileable, `cells` is rounded to a whole number (and the
// height's cells follow the aspect ratio) so the plane repeats seamlessly.
[[nodiscard]] Field fbm(int width, int height, const FbmSettings& settings, uint32_t seed);

// Isolated grains: each pixel lights with probability `density`, with a
// random strength; tileable by construction.
[[nodiscard]] Field speckle(int width, int height, float density, uint32_t seed);

} // namespace resgen
