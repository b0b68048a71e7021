#pragma once

// A plane of floats, top row first, that the generator composes images in
// before they are quantised to 8 bits. Values are coverage or intensity in
// 0..1 unless an operation says otherwise.

#include "platform/gfx/Bitmap.h"

#include <functional>
#include <vector>

namespace resgen {

class Field {
public:
    Field() = default;
    Field(int width, int height, float value = 0);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] float& at(int x, int y) { return values_[static_cast<size_t>(y) * width_ + x]; }
    [[nodiscard]] float at(int x, int y) const {
        return values_[static_cast<size_t>(y) * width_ + x];
    }
    [[nodiscard]] std::vector<float>& values() { return values_; }
    [[nodiscard]] const std::vector<float>& values() const { return values_; }
    // The value at a coordinate that wraps round both edges.
    [[nodiscard]] float wrapped(int x, int y) const;
    // Bilinear sample at (x, y) in pixels; outside the plane counts as 0.
    [[nodiscard]] float sample(float x, float y) const;

    // Sets every value from f(x, y), x and y in pixels from the top-left.
    void generate(const std::function<float(int x, int y)>& f);
    // Replaces every value v at (x, y) by f(v, x, y).
    void apply(const std::function<float(float v, int x, int y)>& f);
    // Combines with another plane of the same size, value by value.
    void combine(const Field& other, const std::function<float(float a, float b)>& f);

    [[nodiscard]] float maximum() const;
    // Scales so that the largest value becomes `peak` (nothing when all 0).
    void normalize(float peak = 1);
    void clamp01();

    // 8-bit grey, value 1 = 255, rounded to nearest.
    [[nodiscard]] gfx::Bitmap toGrey() const;
    // Opaque RGBA8 with the grey value in red, green and blue.
    [[nodiscard]] gfx::Bitmap toOpaqueGreyRGBA() const;
    static Field fromGrey(const gfx::Bitmap& grey);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<float> values_;
};

// Gaussian blur through platform/gfx. `wrap` blurs the plane as one tile of
// an endless repeat, so a tileable plane stays tileable.
[[nodiscard]] Field blurred(const Field& field, double sigma, bool wrap = false);

[[nodiscard]] float smoothstep(float edge0, float edge1, float x);
[[nodiscard]] float mix(float a, float b, float t);

} // namespace resgen
