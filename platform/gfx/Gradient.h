#pragma once

#include "platform/gfx/Color.h"

#include <utility>
#include <vector>

namespace gfx {

// One colour of a gradient at a location in 0..1 along it.
struct GradientStop {
    double location = 0;
    Color color;
};

// Whether a gradient or shading goes on past its start and end with its
// first and last colours.
enum class GradientExtend : unsigned {
    None = 0,
    Before = 1,
    After = 2,
    Both = 3,
};

[[nodiscard]] constexpr bool hasExtend(GradientExtend set, GradientExtend flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

// Colour stops, kept in order of location.
class Gradient {
public:
    Gradient() = default;
    explicit Gradient(std::vector<GradientStop> stops);
    // Evenly spaced colours from 0 to 1.
    static Gradient evenlySpaced(const std::vector<Color>& colors);

    [[nodiscard]] const std::vector<GradientStop>& stops() const { return stops_; }
    [[nodiscard]] bool isEmpty() const { return stops_.empty(); }

private:
    std::vector<GradientStop> stops_;
};

} // namespace gfx
