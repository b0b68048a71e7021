/*
 * Builds the seed map from 32 × 32 seeds, one jittered inside each grid cell and coded into three
 * bytes by encode. Each pixel then takes the bytes of its nearest seed. decodeVoronoiPosition
 * reads a pixel back the way the effect does, and encode measures its error against the same
 * formula.
 */
#include "tools/resgen/VoronoiPoints.h"

#include "tools/resgen/Noise.h"
#include "tools/resgen/Tips.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace resgen {

namespace {

constexpr int kGrid = 32; // seeds on a jittered 32 × 32 grid
// 1024 / 32 = 32 pixels, so no grid cell straddles a 256-pixel block boundary.
constexpr int kCell = kVoronoiSize / kGrid;

struct Code {
    uint8_t r, g, b;
};

double channel(uint8_t c) { return c / 255.0; }

// The bytes whose decoded position is nearest to (x, y).
Code encode(int x, int y) {
    // z is the block that holds the exact position. A byte b decodes to b × 256 / 255 rather than
    // b, so the block it names drifts; the loop tries b from z − 1 to z + 1 and keeps the one with
    // the smallest squared error. For (300, 10), z = 1: b = 0 clamps r to 255 and misses by 44
    // pixels, while b = 1 gives a base x of about 257.0 and r = 43, which decodes to about 300.17.
    const int blockX = x / 256, blockY = y / 256;
    const int z = blockX + 8 * blockY;
    Code best{0, 0, 0};
    double bestError = std::numeric_limits<double>::infinity();
    for (int b = std::max(0, z - 1); b <= std::min(255, z + 1); ++b) {
        const double zz = channel(static_cast<uint8_t>(b)) * 256;
        const double baseX = std::fmod(zz, 8.0) * 256, baseY = std::floor(zz / 8) * 256;
        const int r = std::clamp(static_cast<int>(std::lround((x - baseX) / 256 * 255)), 0, 255);
        const int g = std::clamp(static_cast<int>(std::lround((y - baseY) / 256 * 255)), 0, 255);
        const double dx = channel(static_cast<uint8_t>(r)) * 256 + baseX - x;
        const double dy = channel(static_cast<uint8_t>(g)) * 256 + baseY - y;
        const double error = dx * dx + dy * dy;
        if (error < bestError) {
            bestError = error;
            best = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        }
    }
    return best;
}

} // namespace

// b gives the 256-pixel block (column z mod 8, row floor(z / 8)), and r and g give the offset
// inside that block.
std::pair<double, double> decodeVoronoiPosition(const uint8_t* rgba) {
    const double z = channel(rgba[2]) * 256;
    return {channel(rgba[0]) * 256 + std::fmod(z, 8.0) * 256,
            channel(rgba[1]) * 256 + std::floor(z / 8) * 256};
}

gfx::Bitmap makeVoronoiPoints() {
    Rng rng(seedFor("voroni_points2.png"));
    std::vector<std::array<int, 2>> seeds(kGrid * kGrid);
    std::vector<Code> codes(seeds.size());
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            // The code cannot reach the first z pixels of a 256-pixel block
            // (z ≤ 27, see encode), so seeds keep clear of them.
            const int margin = (i * kCell) % 256 == 0 ? 28 : 0;
            // Cells whose left edge is a multiple of 256 (i = 0, 8, 16, 24) take x only from past
            // the margin. The other cells use all 32 columns.
            const int x = i * kCell + margin + rng.below(kCell - margin);
            const int y = j * kCell + rng.below(kCell);
            seeds[static_cast<size_t>(j * kGrid + i)] = {x, y};
            codes[static_cast<size_t>(j * kGrid + i)] = encode(x, y);
        }
    gfx::Bitmap map(kVoronoiSize, kVoronoiSize, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < kVoronoiSize; ++y)
        for (int x = 0; x < kVoronoiSize; ++x) {
            // With one seed per grid cell, the nearest lies within two cells.
            const int ci = x / kCell, cj = y / kCell;
            // The strict < below gives a tied pixel to the first seed scanned, which is the lowest
            // row and then the lowest column.
            long bestDistance = std::numeric_limits<long>::max();
            size_t best = 0;
            for (int j = std::max(0, cj - 2); j <= std::min(kGrid - 1, cj + 2); ++j)
                for (int i = std::max(0, ci - 2); i <= std::min(kGrid - 1, ci + 2); ++i) {
                    const size_t k = static_cast<size_t>(j * kGrid + i);
                    const long dx = seeds[k][0] - x, dy = seeds[k][1] - y;
                    const long d = dx * dx + dy * dy;
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = k;
                    }
                }
            uint8_t* p = map.pixel(x, y);
            p[0] = codes[best].r;
            p[1] = codes[best].g;
            p[2] = codes[best].b;
            p[3] = 255;
        }
    return map;
}

} // namespace resgen
