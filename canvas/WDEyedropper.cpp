/*
 * Draws a round loupe that shows one colour as a ring of adjustable width, with a grey rim,
 * outlines and a crosshair, over a transparent background. setColor and setBorderWidth store state
 * and request a redraw, and drawRect reads both. The ring's shadow path is built from the bounds
 * at the time setBorderWidth runs, so it must be called again after a resize.
 */
#include "canvas/WDEyedropper.h"

#include "base/WDColor.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

#include <cmath>

WDEyedropper::WDEyedropper(const gfx::Rect& frame) : ui::View(frame) { setOpaque(false); }

void WDEyedropper::setColor(const std::shared_ptr<WDColor>& color) {
    // Two nulls or two equal colours change nothing; only a real change bumps colorRedisplays_ and
    // redraws.
    if (!color && !color_) return;
    if (color && color_ && color->isEqual(*color_)) return;
    color_ = color;
    ++colorRedisplays_;
    setNeedsDisplay();
}

void WDEyedropper::setBorderWidth(float width) {
    borderWidth_ = width;
    // Leaves a 10-point margin on every side, the same outer ring that drawRect uses.
    const gfx::Rect outer = bounds().insetBy(10, 10);
    const gfx::Point c = bounds().center();
    // Scales about the centre c by (sx, sy).
    const auto mirror = [c](double sx, double sy) {
        return gfx::AffineTransform::translation(c.x, c.y).scaled(sx, sy).translated(-c.x, -c.y);
    };
    // A shadow is filled by the non-zero rule: the inner ellipse, mirrored
    // left to right, runs the other way round from the outer one, so only
    // the ring casts the shadow and the painting seen through the middle
    // stays undimmed.
    gfx::Path inner;
    inner.addEllipseInRect(outer.insetBy(width, width));
    gfx::Path ring;
    ring.addEllipseInRect(outer);
    ring.addPath(inner.transformed(mirror(-1, 1)));
    setShadowOffset({0, 3});
    setShadowRadius(5);
    setShadowOpacity(0.4);
    // Flipped about the centre as the shadow's layer is y-up.
    setShadowPath(std::make_shared<const gfx::Path>(ring.transformed(mirror(1, -1))));
    setNeedsDisplay();
}

void WDEyedropper::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect outer = bounds().insetBy(10, 10);
    const gfx::Rect inner = outer.insetBy(borderWidth_, borderWidth_);
    // Marks a grey band 2.5 points wide just inside the outer edge.
    const gfx::Rect thin = outer.insetBy(2.5, 2.5);

    gfx::Path ring;
    ring.addEllipseInRect(outer);
    ring.addEllipseInRect(inner);
    context.save();
    // With bounds 100 wide, outer is 80 wide; a border of 20 leaves a 40-wide hole, and the swatch
    // shows only in the ring.
    context.clipToPath(ring, gfx::FillRule::EvenOdd);
    (color_ ? *color_ : *WDColor::whiteColor()).drawEyedropperSwatchInRect(context, outer);
    context.restore();

    gfx::Path edge;
    edge.addEllipseInRect(outer);
    edge.addEllipseInRect(thin);
    context.setFillColor({0.85, 0.85, 0.85, 1});
    context.fillPath(edge, gfx::FillRule::EvenOdd);

    context.setLineWidth(1);
    context.setStrokeColor({0.6, 0.6, 0.6, 1});
    for (const gfx::Rect& r : {outer, thin, inner}) {
        gfx::Path ellipse;
        ellipse.addEllipseInRect(r);
        context.strokePath(ellipse);
    }

    // Rounding and adding 0.5 puts the 1-point crosshair lines on pixel centres.
    const double cx = std::round(bounds().midX()) + 0.5;
    const double cy = std::round(bounds().midY()) + 0.5;
    gfx::Path cross;
    // Each arm runs from 10 to 2 points from the centre, leaving a 4-point gap in the middle.
    for (double sign : {-1.0, 1.0}) {
        cross.moveTo({cx + sign * 10, cy});
        cross.lineTo({cx + sign * 2, cy});
        cross.moveTo({cx, cy + sign * 10});
        cross.lineTo({cx, cy + sign * 2});
    }
    context.setStrokeColor({0.4, 0.4, 0.4, 1});
    context.strokePath(cross);
}
