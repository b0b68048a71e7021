#pragma once

// An opaque picture of random colours: nothing compresses it, so its PNG
// stays about three bytes a pixel, as large as a test needs it.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Image.h"

#include <cstdint>

namespace gfx::testing {

inline Bitmap noiseBitmap(int width, int height, uint32_t seed = 12345) {
    Bitmap noise(width, height, PixelFormat::RGBA8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = noise.pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1664525u + 1013904223u;
                p[c] = uint8_t(seed >> 24);
            }
            p[3] = 255;
        }
    return noise;
}

inline ImagePtr noisePicture(int width, int height, uint32_t seed = 12345) {
    return Image::create(noiseBitmap(width, height, seed));
}

// Whether two pictures have the same size and the same pixels.
inline bool samePixels(const Image& a, const Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            for (int c = 0; c < 4; ++c)
                if (a.bitmap().pixel(x, y)[c] != b.bitmap().pixel(x, y)[c]) return false;
    return true;
}

} // namespace gfx::testing
