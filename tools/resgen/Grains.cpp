/*
 * Builds the two paper grains by mixing tileable noise fields pixel by pixel, each seeding all its
 * fields from one fixed name so the texture is the same on every run.
 */
#include "tools/resgen/Grains.h"

#include "tools/resgen/Noise.h"
#include "tools/resgen/Tips.h"

#include <cmath>
#include <numbers>

namespace resgen {

Field paperGrain(int size) {
    const uint32_t seed = seedFor("grain-small-grey");
    const Field fine =
        fbm(size, size, {.cells = 64, .octaves = 2, .gain = 0.55f, .tileable = true}, seed);
    // Offsetting the seed by one and two keeps these layers from repeating the fine layer's
    // pattern.
    const Field cloud = fbm(size, size, {.cells = 4, .octaves = 3, .tileable = true}, seed + 1);
    const Field pits = speckle(size, size, 0.03f, seed + 2);
    Field grain(size, size);
    grain.generate([&](int x, int y) {
        // With fine and cloud at 0.5 and no pit the grey is 0.62; a pit reading 1 lowers it to
        // 0.27.
        const float v = 0.62f + 0.9f * (fine.at(x, y) - 0.5f) + 0.25f * (cloud.at(x, y) - 0.5f) -
                        0.35f * pits.at(x, y);
        return std::clamp(v, 0.0f, 1.0f);
    });
    return grain;
}

Field pencilGrain(int size) {
    const uint32_t seed = seedFor("grain-pencil");
    const Field tooth =
        fbm(size, size, {.cells = 96, .octaves = 2, .gain = 0.5f, .tileable = true}, seed);
    const Field coarse = fbm(size, size, {.cells = 12, .octaves = 3, .tileable = true}, seed + 1);
    Field grain(size, size);
    const float lines = 48; // whole periods across the tile, so it wraps
    grain.generate([&](int x, int y) {
        const float u = static_cast<float>(x) / static_cast<float>(size);
        const float v = static_cast<float>(y) / static_cast<float>(size);
        // The sine runs diagonally, and 48 whole periods across make its value at one edge match
        // the other.
        const float laid = 0.5f + 0.5f * std::sin(2 * std::numbers::pi_v<float> * lines * (u + v));
        // The weights sum to 1, so t is a weighted average of the three layers.
        const float t = 0.55f * tooth.at(x, y) + 0.3f * coarse.at(x, y) + 0.15f * laid;
        return smoothstep(0.3f, 0.75f, t);
    });
    return grain;
}

} // namespace resgen
