/*
 * Clamps each stop into 0..1, then orders the stops by location; evenlySpaced places n colours at
 * i / (n - 1).
 */
#include "platform/gfx/Gradient.h"

#include <algorithm>

namespace gfx {

Gradient::Gradient(std::vector<GradientStop> stops) : stops_(std::move(stops)) {
    for (GradientStop& stop : stops_)
        stop.location = std::clamp(stop.location, 0.0, 1.0);
    // The sort is stable, so stops sharing a location, such as a hard colour edge, keep the order
    // they were given in.
    std::stable_sort(
        stops_.begin(), stops_.end(),
        [](const GradientStop& a, const GradientStop& b) { return a.location < b.location; });
}

Gradient Gradient::evenlySpaced(const std::vector<Color>& colors) {
    std::vector<GradientStop> stops;
    const size_t n = colors.size();
    for (size_t i = 0; i < n; ++i) {
        // Three colours land at 0, 0.5 and 1; a single colour goes at 0, and no colours give an
        // empty gradient.
        const double location = n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1);
        stops.push_back({location, colors[i]});
    }
    return Gradient(std::move(stops));
}

} // namespace gfx
