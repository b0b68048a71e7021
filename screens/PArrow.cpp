/*
 * Draws a filled triangle that spans the view's bounds and points in the set direction. Setting
 * the direction or the colour stores it and asks for a redraw.
 */
#include "screens/PArrow.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

PArrow::PArrow(const gfx::Rect& frame) : ui::View(frame) {
    // The arrow is decoration only, so touches pass through it to the views below.
    setUserInteractionEnabled(false);
    setOpaque(false);
    setBackgroundColour(ui::Colour::clear());
}

void PArrow::setDirection(int32_t direction) {
    direction_ = direction;
    setNeedsDisplay();
}

void PArrow::setColor(std::optional<ui::Colour> color) {
    color_ = color;
    setNeedsDisplay();
}

std::vector<gfx::Point> PArrow::triangle() const {
    const double w = bounds().width(), h = bounds().height();
    switch (direction_) {
    case 0:
        // Each case puts the tip at the middle of one edge and the base along the opposite edge;
        // direction 0 on a 10 × 20 view tips at (0, 10).
        return {{0, h / 2}, {w, 0}, {w, h}};
    case 1:
        return {{0, h}, {w, h}, {w / 2, 0}};
    case 2:
        return {{0, 0}, {w, h / 2}, {0, h}};
    case 3:
        return {{0, 0}, {w, 0}, {w / 2, h}};
    default:
        return {};
    }
}

void PArrow::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    // The dirty rectangle is cleared first because the view is not opaque, so a triangle drawn for
    // an earlier direction does not stay visible.
    context.setBlendMode(gfx::BlendMode::Clear);
    context.fillRect(rect);
    context.setBlendMode(gfx::BlendMode::Normal);
    const auto corners = triangle();
    if (corners.empty()) return;
    gfx::Path path;
    path.moveTo(corners[0]);
    path.lineTo(corners[1]);
    path.lineTo(corners[2]);
    path.closeSubpath();
    // When no colour has been set, kDefaultColour is used.
    context.setFillColor(color_.value_or(kDefaultColour));
    context.fillPath(path);
}
