/*
 * Paints the sunken look in two steps. First comes an inner shadow, clipped to the bounds; then a
 * white outline drawn without the clip.
 */
#include "screens/WDInsetView.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

WDInsetView::WDInsetView(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    setUserInteractionEnabled(false);
}

void WDInsetView::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    context.save();
    context.clipToRect(b);
    // The filled frame lies outside the clip: only its shadow shows.
    context.setShadow({0, 4}, 8);
    // The band between a rectangle 20 points larger and one 1 point larger lies wholly outside the
    // clip, filled even-odd. Offset 4 down, its shadow enters the bounds mainly along the top
    // edge.
    gfx::Path frame = gfx::Path::rect(b.insetBy(-20, -20));
    frame.addRect(b.insetBy(-1, -1));
    context.fillPath(frame, gfx::FillRule::EvenOdd);
    context.restore();
    context.setStrokeColor(gfx::Color::white());
    context.setLineWidth(1);
    // The half-point inset puts the 1-point line wholly inside the bounds instead of half outside.
    context.strokeRect(b.insetBy(0.5, 0.5));
}
