/*
 * Holds a row-major float plane and the operations the generator builds images with: per-value
 * generation, mapping and combination, scaling, bilinear sampling, and conversion to and from
 * 8-bit grey. Blurring goes through the platform's grey blur, so values are clamped and quantised
 * to 256 levels on the way; the wrapping blur first lays the plane out 3 × 3 and keeps the middle
 * tile.
 */
#include "tools/resgen/Field.h"

#include "platform/gfx/Blur.h"

#include <algorithm>
#include <cmath>

namespace resgen {

// Negative sizes become 0, giving an empty plane.
Field::Field(int width, int height, float value)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      values_(static_cast<size_t>(width_) * height_, value) {}

float Field::wrapped(int x, int y) const {
    // C++ % keeps the sign of x, so x = -1 with width 4 gives -1, and adding 4 gives 3. Needs a
    // non-zero width and height.
    x %= width_;
    y %= height_;
    if (x < 0) x += width_;
    if (y < 0) y += height_;
    return at(x, y);
}

float Field::sample(float x, float y) const {
    // floor rather than truncation, so x = -0.5 gives x0 = -1 and tx = 0.5, mixing half of the
    // outside 0 with column 0.
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    auto value = [this](int px, int py) {
        if (px < 0 || py < 0 || px >= width_ || py >= height_) return 0.0f;
        return at(px, py);
    };
    const float top = mix(value(x0, y0), value(x0 + 1, y0), tx);
    const float bottom = mix(value(x0, y0 + 1), value(x0 + 1, y0 + 1), tx);
    return mix(top, bottom, ty);
}

void Field::generate(const std::function<float(int, int)>& f) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            at(x, y) = f(x, y);
}

void Field::apply(const std::function<float(float, int, int)>& f) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            at(x, y) = f(at(x, y), x, y);
}

void Field::combine(const Field& other, const std::function<float(float, float)>& f) {
    // Planes of different sizes combine only the first n values in storage order, not by position.
    const size_t n = std::min(values_.size(), other.values_.size());
    for (size_t i = 0; i < n; ++i)
        values_[i] = f(values_[i], other.values_[i]);
}

float Field::maximum() const {
    // Starts at 0, so a plane of only negative values reports 0, and normalize then leaves it
    // alone.
    float m = 0;
    for (float v : values_)
        m = std::max(m, v);
    return m;
}

void Field::normalize(float peak) {
    const float m = maximum();
    if (m <= 0) return;
    const float s = peak / m;
    for (float& v : values_)
        v *= s;
}

void Field::clamp01() {
    for (float& v : values_)
        v = std::clamp(v, 0.0f, 1.0f);
}

gfx::Bitmap Field::toGrey() const {
    gfx::Bitmap grey(width_, height_, gfx::PixelFormat::Grey8);
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = grey.row(y);
        for (int x = 0; x < width_; ++x)
            row[x] = static_cast<uint8_t>(std::lround(std::clamp(at(x, y), 0.0f, 1.0f) * 255));
    }
    return grey;
}

gfx::Bitmap Field::toOpaqueGreyRGBA() const {
    const gfx::Bitmap grey = toGrey();
    gfx::Bitmap rgba(width_, height_, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* from = grey.row(y);
        uint8_t* to = rgba.row(y);
        for (int x = 0; x < width_; ++x) {
            to[4 * x] = to[4 * x + 1] = to[4 * x + 2] = from[x];
            to[4 * x + 3] = 255;
        }
    }
    return rgba;
}

Field Field::fromGrey(const gfx::Bitmap& grey) {
    Field field(grey.width(), grey.height());
    for (int y = 0; y < grey.height(); ++y) {
        const uint8_t* row = grey.row(y);
        for (int x = 0; x < grey.width(); ++x)
            field.at(x, y) = row[x] / 255.0f;
    }
    return field;
}

namespace {

Field blurredOnce(const Field& field, double sigma) {
    return Field::fromGrey(gfx::gaussianBlur(field.toGrey(), sigma));
}

} // namespace

Field blurred(const Field& field, double sigma, bool wrap) {
    // A zero or negative sigma, or a zero-width plane, returns the plane unchanged.
    if (sigma <= 0 || field.width() == 0) return field;
    if (!wrap) return blurredOnce(field, sigma);
    // Blur a 3 × 3 repeat and keep its middle tile: what lies beyond each
    // edge is then the opposite edge, as it is when the tile repeats.
    const int w = field.width(), h = field.height();
    Field tiled(w * 3, h * 3);
    // Each tiled pixel copies its position modulo the tile, so the tile repeats three times each
    // way.
    tiled.generate([&](int x, int y) { return field.at(x % w, y % h); });
    const Field all = blurredOnce(tiled, sigma);
    Field out(w, h);
    // Offset by one tile each way to read back the middle copy.
    out.generate([&](int x, int y) { return all.at(x + w, y + h); });
    return out;
}

float smoothstep(float edge0, float edge1, float x) {
    // Equal edges would divide by zero, so the step becomes a hard threshold at the edge.
    if (edge0 == edge1) return x < edge0 ? 0.0f : 1.0f;
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

} // namespace resgen
