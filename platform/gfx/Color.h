#pragma once

#include <algorithm>

namespace gfx {

// A colour as straight (not premultiplied) red, green, blue and alpha in
// 0..1, the form drawing calls take.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    constexpr Color() = default;
    constexpr Color(double r, double g, double b, double a = 1)
        : red(r), green(g), blue(b), alpha(a) {}
    static constexpr Color grey(double white, double a = 1) { return {white, white, white, a}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

} // namespace gfx
