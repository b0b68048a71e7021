/*
 * Hit-tests a view's subviews, skipping hidden and nearly transparent ones, and answers from the
 * first one that accepts the point.
 */
#include "screens/VisibleSubviewRouting.h"

namespace {

constexpr double kMinimumAlpha = 0.02;

bool takesPart(const ui::View& view) { return !view.isHidden() && view.alpha() >= kMinimumAlpha; }

std::optional<gfx::Point> intoSubview(const ui::View& sub, gfx::Point point) {
    const auto inverse = sub.transformToSuperview().inverted();
    // A subview whose transform cannot be inverted, such as one scaled to zero, is skipped.
    if (!inverse) return std::nullopt;
    return inverse->apply(point);
}

} // namespace

bool visibleSubviewContains(const ui::View& view, gfx::Point point, const ui::Event* event) {
    for (const auto& sub : view.subviews()) {
        if (!takesPart(*sub)) continue;
        if (auto p = intoSubview(*sub, point); p && sub->pointInside(*p, event)) return true;
    }
    return false;
}

ui::ViewPtr hitTestVisibleSubviews(ui::View& view, gfx::Point point, const ui::Event* event) {
    for (const auto& sub : view.subviews()) {
        if (!takesPart(*sub)) continue;
        // When a subview's hit test returns null, the next subview is tried.
        if (auto p = intoSubview(*sub, point))
            if (auto hit = sub->hitTest(*p, event)) return hit;
    }
    return nullptr;
}
