/*
 * Approximates a Gaussian blur of an alpha plane by three rounds of a horizontal and then a
 * vertical running-sum box pass, with the box radius taken from sigma.
 */
#include "platform/gfx/AlphaBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gfx {

namespace {

// One box pass of radius r over `count` samples spaced `step` apart.
void boxPass(uint8_t* line, int count, size_t step, int r, std::vector<uint8_t>& scratch) {
    // The samples are copied first because the pass overwrites the line while later outputs still
    // need the old values.
    scratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        scratch[size_t(i)] = line[size_t(i) * step];
    const int window = 2 * r + 1;
    int sum = 0;
    // The window centred on sample 0 spans −r to r; samples before 0, like those past the end, add
    // nothing.
    for (int i = 0; i <= std::min(r, count - 1); ++i)
        sum += scratch[size_t(i)];
    for (int i = 0; i < count; ++i) {
        line[size_t(i) * step] = uint8_t((sum + window / 2) / window);
        const int enter = i + r + 1, leave = i - r;
        if (enter < count) sum += scratch[size_t(enter)];
        if (leave >= 0) sum -= scratch[size_t(leave)];
    }
}

} // namespace

void blurAlphaPlane(uint8_t* data, int width, int height, size_t stride, double sigma) {
    if (!(sigma > 0) || width <= 0 || height <= 0) return;
    // Three boxes of radius r have a variance of r (r + 1).
    const int r = std::max(1, static_cast<int>(std::lround(std::sqrt(sigma * sigma + 0.25) - 0.5)));
    std::vector<uint8_t> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxPass(data + stride * size_t(y), width, 1, r, scratch);
        for (int x = 0; x < width; ++x)
            boxPass(data + x, height, stride, r, scratch);
    }
}

} // namespace gfx
