/*
 * Provides deterministic randomness: a seeded 64-bit generator, an integer hash of lattice points,
 * gradient noise whose lattice can wrap with a period, fractal sums of that noise into a Field,
 * and sparse speckle. gradientNoise hashes the four lattice corners around a point to pick their
 * gradient directions and blends the four dot products with a smooth fade. fbm adds octaves of
 * doubling frequency and each octave's own seed, then scales the sum into 0..1. Every result
 * depends only on the arguments given.
 */
#include "tools/resgen/Noise.h"

#include <cmath>
#include <numbers>

namespace resgen {

uint64_t Rng::next() {
    // The state advances by a fixed step on every call and is then mixed, so two generators with
    // the same seed give the same sequence.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeping the top 53 bits and scaling by 2^-53 gives an exact multiple of 2^-53 in [0, 1), which
// never reaches 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int Rng::below(int count) {
    // A count of zero or less returns 0. The modulo gives a tiny bias when count does not divide
    // 2^64.
    return count <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(count));
}

double Rng::normal() {
    // The lower bound keeps the log finite when uniform() returns 0. Each call uses two draws and
    // keeps only the cosine result.
    const double u1 = std::max(uniform(), 1e-12);
    const double u2 = uniform();
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}

uint32_t latticeHash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x27D4EB2Du;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

namespace {

int wrapIndex(int i, int period) {
    // A period of zero or less means no wrapping. A negative remainder is moved into range: i = -1
    // with a period of 4 gives 3.
    if (period <= 0) return i;
    i %= period;
    return i < 0 ? i + period : i;
}

float cornerDot(int ix, int iy, float dx, float dy, uint32_t seed, int px, int py) {
    const uint32_t h = latticeHash(wrapIndex(ix, px), wrapIndex(iy, py), seed);
    // One of 16 evenly spread unit directions.
    const float angle = static_cast<float>(h & 15u) * (std::numbers::pi_v<float> / 8);
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

// This quintic maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero slope and curvature at both ends, so
// neighbouring cells join without creases.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

} // namespace

float gradientNoise(float x, float y, uint32_t seed, int periodX, int periodY) {
    // floor, not truncation, so negative coordinates find the right cell: x = -0.25 gives ix = -1
    // and dx = 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float dx = x - fx, dy = y - fy;
    const float n00 = cornerDot(ix, iy, dx, dy, seed, periodX, periodY);
    const float n10 = cornerDot(ix + 1, iy, dx - 1, dy, seed, periodX, periodY);
    const float n01 = cornerDot(ix, iy + 1, dx, dy - 1, seed, periodX, periodY);
    const float n11 = cornerDot(ix + 1, iy + 1, dx - 1, dy - 1, seed, periodX, periodY);
    const float u = fade(dx), v = fade(dy);
    return 1.41421f * mix(mix(n00, n10, u), mix(n01, n11, u), v);
}

Field fbm(int width, int height, const FbmSettings& settings, uint32_t seed) {
    Field field(width, height);
    float cellsX = settings.cells;
    // With tiling on, the cell counts are rounded to whole numbers, at least 1. The height's count
    // follows the aspect ratio: 8 cells on a 256 × 128 plane gives 4.
    if (settings.tileable) cellsX = std::max(1.0f, std::round(cellsX));
    float cellsY = cellsX * static_cast<float>(height) / static_cast<float>(width);
    if (settings.tileable) cellsY = std::max(1.0f, std::round(cellsY));
    float amplitude = 1, total = 0;
    for (int octave = 0; octave < settings.octaves; ++octave) {
        // The periods equal the cell counts, so the lattice wraps exactly at the plane's edge.
        // With tiling off they are 0, which means no wrapping.
        const int px = settings.tileable ? static_cast<int>(cellsX) : 0;
        const int py = settings.tileable ? static_cast<int>(cellsY) : 0;
        const float sx = cellsX / static_cast<float>(width);
        const float sy = cellsY / static_cast<float>(height);
        // Each octave gets its own seed. Using octave + 1 keeps the first octave's seed from
        // equaling seed itself.
        const uint32_t octaveSeed = seed + 0x9E3779B9u * static_cast<uint32_t>(octave + 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                field.at(x, y) += amplitude * gradientNoise((static_cast<float>(x) + 0.5f) * sx,
                                                            (static_cast<float>(y) + 0.5f) * sy,
                                                            octaveSeed, px, py);
        total += amplitude;
        amplitude *= settings.gain;
        // Doubling whole counts keeps them whole, so every octave still tiles.
        cellsX *= 2;
        cellsY *= 2;
    }
    field.apply(
        [total](float v, int, int) { return std::clamp(0.5f + 0.5f * v / total, 0.0f, 1.0f); });
    return field;
}

Field speckle(int width, int height, float density, uint32_t seed) {
    Field field(width, height);
    field.generate([&](int x, int y) {
        const uint32_t h = latticeHash(x, y, seed);
        // The low 16 bits decide whether the pixel lights, and the high 16 bits set its strength,
        // from 0.35 up to just under 1. A density of 0 lights no pixel, and a density of 1 or more
        // lights every pixel.
        const float chance = static_cast<float>(h & 0xFFFFu) / 65536.0f;
        if (chance >= density) return 0.0f;
        return 0.35f + 0.65f * static_cast<float>(h >> 16) / 65536.0f;
    });
    return field;
}

} // namespace resgen
