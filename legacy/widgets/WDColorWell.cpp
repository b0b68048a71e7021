/*
 * Keeps one rounded-rectangle path, built from the bounds and the landscape flag, which serves
 * both as the layer's shadow path and as the shape drawn. buildShape runs in the constructor and
 * again from setPhoneLandscapeMode. drawRect fills the shape with the colour, over a transparency
 * triangle when alpha is below 1.
 */
#include "legacy/widgets/WDColorWell.h"

#include "base/TransparencyDrawing.h"
#include "base/WDColor.h"

WDColorWell::WDColorWell(const gfx::Rect& frame) : ui::Control(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    buildShape();
}

void WDColorWell::setColor(std::shared_ptr<WDColor> color) {
    color_ = std::move(color);
    setNeedsDisplay();
}

void WDColorWell::setPhoneLandscapeMode(bool on) {
    phoneLandscapeMode_ = on;
    buildShape();
    setNeedsDisplay();
}

gfx::Rect WDColorWell::shapeRect() const {
    const double inset = phoneLandscapeMode_ ? 11 : 8;
    // Inset 11 points in landscape and 8 otherwise, moved down 1 point, then inset half a point
    // for the 1-point stroke: 44 by 44 bounds in portrait give (8.5, 9.5, 27, 27).
    gfx::Rect r = bounds().insetBy(inset, inset);
    r.origin.y += 1;
    return r.insetBy(0.5, 0.5);
}

void WDColorWell::buildShape() {
    shape_ = gfx::Path();
    shape_.addRoundedRect(shapeRect(), phoneLandscapeMode_ ? 3 : 5);
    setShadowRadius(1);
    setShadowOpacity(0.8);
    setShadowOffset({0, 0});
    // The shadow follows the rounded rectangle instead of the view's bounds.
    setShadowPath(std::make_shared<const gfx::Path>(shape_));
}

void WDColorWell::drawRect(gfx::Context& context, const gfx::Rect&) {
    // With a null colour nothing is drawn, though the layer shadow is still set.
    if (!color_) return;
    // For translucent colours the triangle, clipped to the shape, goes down first so it shows
    // through the fill.
    if (color_->alpha() < 1) {
        context.save();
        context.clipToPath(shape_);
        drawTransparencyTriangle(context, shape_.boundingBox());
        context.restore();
    }
    context.setFillColor(color_->UIColor());
    context.fillPath(shape_);
    context.setStrokeColor({1, 1, 1, 1});
    context.setLineWidth(1);
    context.strokePath(shape_);
}
