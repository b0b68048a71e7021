#pragma once

// A linear gradient as the gradient tool passes it around: two end points
// and two independent lists of stops, colours (straight RGBA, each
// component 0..1) and opacities, each stop with its position along the
// line from the start point (0) to the end point (1), in ascending order.
// The stop editor makes it, the renderer draws it, the overlay hands it on.

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

#include <optional>
#include <vector>

struct GradientEndPoints {
    gfx::Point start;
    gfx::Point end;

    friend bool operator==(const GradientEndPoints&, const GradientEndPoints&) = default;
};

struct GradientDescription {
    // The program takes at most this many stops of each kind.
    static constexpr size_t kMaxStops = 4;

    // Normalised to the target; absent where the drawer chooses defaults.
    std::optional<GradientEndPoints> endPoints;
    std::vector<gfx::Color> colors;
    std::vector<double> colorPositions;
    std::vector<double> alphas;
    std::vector<double> alphaPositions;

    // The stops counted by their positions; the values must be at least as
    // many. A description with no stop of a kind cannot be drawn.
    [[nodiscard]] bool isDrawable() const {
        return !colorPositions.empty() && !alphaPositions.empty() &&
               colors.size() >= colorPositions.size() && alphas.size() >= alphaPositions.size();
    }

    friend bool operator==(const GradientDescription&, const GradientDescription&) = default;
};
