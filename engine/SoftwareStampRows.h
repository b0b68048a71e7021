#pragma once

// One row of an unturned stamp, the innermost loop of SoftwareStampRaster:
// for each pixel the filtered texel of one or two levels (taps worked out
// per column and per row), the source alpha it gives, and the blend over
// the pixel with the renderer's 8-bit arithmetic. A wide version runs eight
// pixels at a time where the processor can; both compute the same bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct StampRow {
    // The first pixel (RGBA bytes) and how many follow in a row.
    uint8_t* pixels = nullptr;
    int count = 0;
    // Per level: each pixel's column tap (pair index | right weight << 16),
    // the two texture rows and the weight of the second.
    const uint32_t* columns[2] = {nullptr, nullptr};
    const uint8_t* rowA[2] = {nullptr, nullptr};
    const uint8_t* rowB[2] = {nullptr, nullptr};
    int rowWeight[2] = {0, 0};
    // 1 or 2 levels, and the weight of the second.
    int levels = 1;
    int levelWeight = 0;
    // The stamp's alpha, and the source alpha byte of each filtered texel
    // for it.
    float alpha = 1;
    const uint8_t* sources = nullptr;
};

// The alpha byte of a texel as the program reads it: k / 255 with the
// float's last 13 bits cut off.
float stampTexel(int k);

// a × b / 255 for bytes, as the renderer rounds it.
inline int multiply8(int a, int b) {
    const int t = a * b;
    return (t + (t >> 8) + 128) >> 8;
}

// An 8-bit blend of a towards b by weight/256 (weight up to 256), rounded.
inline int lerp8(int a, int b, int weight) { return (a * 256 + (b - a) * weight + 128) >> 8; }

// Round to nearest even for |x| < 2^22, in float arithmetic alone.
inline int roundEven(float x) {
    constexpr float kMagic = 12582912.0f; // 1.5 × 2^23
    const float shifted = x + kMagic;
    return int(shifted - kMagic);
}

// log2 as the renderer approximates it: the exponent plus the mantissa less
// one, a straight line between powers of two.
inline float stampLog2(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int exponent = int((bits >> 23) & 0xff) - 127;
    const uint32_t mantissaBits = (bits & 0x007fffffu) | 0x3f800000u;
    float mantissa;
    std::memcpy(&mantissa, &mantissaBits, sizeof mantissa);
    return float(exponent - 1) + mantissa;
}

// A float in 0..1 to a byte, rounding to nearest even as the renderer's
// magic-number conversion does.
inline uint8_t stampUnorm8(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    float r = x * (255.0f / 256.0f);
    r = r + 32768.0f;
    uint32_t bits;
    std::memcpy(&bits, &r, sizeof bits);
    return uint8_t(bits & 0xff);
}

// Where a bilinear tap of a texture `size` texels long falls along one axis:
// the two texels (clamped to the edge) and the weight of the second, 0 to
// 255.
struct StampTap {
    int a, b, weight;
};
inline StampTap stampTapOf(float coordinate, int size) {
    const int fixed = roundEven(coordinate * float(size * 256)) - 128;
    const int whole = fixed >> 8;
    return {std::clamp(whole, 0, size - 1), std::clamp(whole + 1, 0, size - 1), fixed & 255};
}

// A black source of alpha `source` over an RGBA pixel, one over one minus
// source alpha, with the renderer's 8-bit arithmetic.
inline void blendStampPixel(uint8_t* pixel, int source) {
    const int keep = 255 - source;
    pixel[3] = uint8_t(source + multiply8(pixel[3], keep));
    if ((pixel[0] | pixel[1] | pixel[2]) == 0) return;
    pixel[0] = uint8_t(multiply8(pixel[0], keep));
    pixel[1] = uint8_t(multiply8(pixel[1], keep));
    pixel[2] = uint8_t(multiply8(pixel[2], keep));
}

// Draws the row.
void drawStampRow(const StampRow& row);

// The rows of an unturned stamp over the same columns, each row's pixels
// computed as drawStampRow computes them.
struct StampRect {
    // The first pixel of the first row, and the bytes from one row to the next.
    uint8_t* pixels = nullptr;
    std::size_t stride = 0;
    int rows = 0;
    int count = 0;
    // Per level: each column's tap, each row's tap (as stampTaps makes them)
    // and the level's texels (a row of bytes per texture row, sixteen bytes
    // readable from any of them).
    const uint32_t* columns[2] = {nullptr, nullptr};
    const uint32_t* rowTaps[2] = {nullptr, nullptr};
    const uint8_t* texels[2] = {nullptr, nullptr};
    int width[2] = {0, 0};
    int levels = 1;
    int levelWeight = 0;
    float alpha = 1;
};

// Draws the rows with the renderer's 8-bit arithmetic blend.
void drawStampRect(const StampRect& rect);

// Whether rows and taps may take eight pixels at a time where the processor
// can (on unless switched off; both ways compute the same bytes).
void setWideStampRowsForTesting(bool enabled);

// The taps of `count` consecutive pixels from `first` along one axis of a
// level `size` texels long, the coordinate being a0 + step × pixel (one
// fused multiply-add, as the renderer interpolates it): each the index of a
// pair of neighbouring texels | the weight of the second (0 to 256) << 16.
// A tap clamped at an edge, whose two texels are the same, becomes the pair
// next to it weighted wholly to that texel (levels one texel long read
// their padding at weight 0).
void stampTaps(float a0, float step, int first, int count, int size, uint32_t* taps);
