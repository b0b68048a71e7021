#pragma once

// A painting to try flattenings without a background on: a bottom layer
// that covers the left half only, and over it a multiply, a screen and an
// exclude layer, each across the whole width in a third of the height.

#include "engine/tests/PaintingTestSupport.h"

#include <array>
#include <vector>

namespace painttest {

// A pixel in the middle of a band, (x, y) from the images' top-left
// corner, over the bottom layer or over nothing.
struct BlendSample {
    int x = 0, y = 0;
    bool overBottom = false;
};

// Adds the four layers above the painting's own and answers a sample over
// the bottom layer and one over nothing in each band.
inline std::vector<BlendSample> addBlendBands(const std::shared_ptr<WDPainting>& painting) {
    const int width = painting->pixelWidth(), height = painting->pixelHeight();
    const auto fill = [&](int fromX, int toX, int fromY, int toY, std::array<uint8_t, 4> rgba) {
        sys::Data bytes(size_t(width) * height * 4, 0);
        for (int y = fromY; y < toY; ++y)
            for (int x = fromX; x < toX; ++x)
                std::copy(rgba.begin(), rgba.end(), bytes.begin() + (size_t(y) * width + x) * 4);
        return layerWith(painting, bytes);
    };
    painting->insertLayer(fill(0, width / 2, 0, height, {60, 130, 200, 255}),
                          painting->layers().size());
    const struct {
        int32_t mode;
        std::array<uint8_t, 4> rgba;
        float opacity;
    } bands[] = {{kWDBlendModeMultiply, {200, 60, 30, 255}, 1},
                 {kWDBlendModeScreen, {60, 200, 240, 160}, 0.8f},
                 {kWDBlendModeExclude, {230, 140, 20, 255}, 1}};
    std::vector<BlendSample> samples;
    for (int i = 0; i < 3; ++i) {
        auto layer = fill(0, width, i * height / 3, (i + 1) * height / 3, bands[i].rgba);
        layer->setBlendMode(bands[i].mode);
        layer->setOpacity(bands[i].opacity);
        painting->insertLayer(layer, painting->layers().size());
        const int y = (2 * i + 1) * height / 6;
        samples.push_back({width / 4, y, true});
        samples.push_back({width * 3 / 4, y, false});
    }
    return samples;
}

// A premultiplied pixel laid over opaque white.
inline std::array<int, 4> overWhite(const uint8_t* premultiplied) {
    const int a = premultiplied[3];
    return {premultiplied[0] + 255 - a, premultiplied[1] + 255 - a, premultiplied[2] + 255 - a,
            255};
}

inline int largestDifference(const std::array<int, 4>& a, const uint8_t* b) {
    int largest = 0;
    for (size_t c = 0; c < 4; ++c)
        largest = std::max(largest, std::abs(a[c] - int(b[c])));
    return largest;
}

} // namespace painttest
