/*
 * Builds and draws the colour marker. create() lays a view with a white border and a soft shadow
 * over the indicator, and gives it a shadow path from ringOutline() so that only the band casts a
 * shadow. drawRect() fills an inset oval with the colour. setColor() compares by pointer and by
 * isEqual, so an equal colour skips the redraw. In alpha mode the oval first shows the
 * transparency mark under the translucent colour; otherwise the colour's opaque form fills it.
 */
#include "screens/WDColorIndicator.h"

#include "base/TransparencyDrawing.h"
#include "base/WDColor.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

#include <algorithm>
#include <numbers>

namespace {

// The ring's band: the outer circle one way round, the inner the other, so
// that the middle is no part of it.
gfx::Path ringOutline(const gfx::Rect& bounds) {
    const gfx::Point c = bounds.center();
    const double outer = bounds.width() / 2;
    // Clamped at zero so a frame narrower than twice the ring width gets no negative radius. For
    // example, a 25-point side gives an outer radius of 12.5 and an inner radius of 9.5.
    const double inner = std::max(0.0, outer - WDColorIndicator::kRingWidth);
    gfx::Path band;
    band.addArc(c, outer, 0, 2 * std::numbers::pi, false);
    band.closeSubpath();
    // The inner circle starts its own subpath at angle 0 and runs the opposite way round, so under
    // nonzero winding the two circles cancel inside it.
    band.moveTo({c.x + inner, c.y});
    band.addArc(c, inner, 2 * std::numbers::pi, 0, true);
    band.closeSubpath();
    return band;
}

} // namespace

WDColorIndicator::WDColorIndicator(const gfx::Rect& frame)
    : ui::View(frame), color_(WDColor::whiteColor()) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
}

std::shared_ptr<WDColorIndicator> WDColorIndicator::create(const gfx::Rect& frame) {
    auto indicator = std::make_shared<WDColorIndicator>(frame);
    const gfx::Rect b = indicator->bounds();
    indicator->ring_ = ui::View::create(b);
    auto& ring = *indicator->ring_;
    ring.setOpaque(false);
    ring.setBackgroundColour(std::nullopt);
    ring.setBorderColour(ui::Colour::white());
    ring.setBorderWidth(kRingWidth);
    // Half the width turns a square frame into a circle.
    ring.setCornerRadius(b.width() / 2);
    ring.setShadowOpacity(0.5);
    ring.setShadowRadius(1);
    ring.setShadowOffset({0, 0});
    // Only the white ring casts the shadow; the middle stays clear.
    ring.setShadowPath(std::make_shared<const gfx::Path>(ringOutline(b)));
    ring.setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    indicator->addSubview(indicator->ring_);
    return indicator;
}

std::shared_ptr<WDColorIndicator> WDColorIndicator::colorIndicator() {
    return create({0, 0, kSide, kSide});
}

void WDColorIndicator::setColor(std::shared_ptr<WDColor> color) {
    // Pointer equality covers two nullptrs and the same object; otherwise both must be non-null
    // and isEqual. A change to or from nullptr always counts as different and redraws.
    const bool same = color == color_ || (color && color_ && color->isEqual(*color_));
    color_ = std::move(color);
    if (!same) setNeedsDisplay();
}

bool WDColorIndicator::pointInside(gfx::Point, const ui::Event*) const { return false; }

void WDColorIndicator::drawRect(gfx::Context& context, const gfx::Rect&) {
    if (!color_) return;
    // The fill is inset 2 points on each side: a 25-point indicator fills a 21-point circle whose
    // edge lies under the 3-point ring.
    const gfx::Rect r = bounds().insetBy(2, 2);
    const gfx::Path oval = gfx::Path::ellipse(r);
    if (alphaMode_) {
        // The save and restore limit the clip to the mark; the colour is then filled over the same
        // oval, so its transparency shows the mark through it.
        context.save();
        context.clipToPath(oval);
        drawTransparencyTriangle(context, r);
        context.restore();
        context.setFillColor(color_->UIColor());
    } else {
        context.setFillColor(color_->opaqueUIColor());
    }
    context.fillPath(oval);
}
