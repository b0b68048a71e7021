/*
 * Draws a half-black, shadowed rounded bubble inset eight points, outlines it in white, then draws
 * the text inside it.
 */
#include "canvas/WDLabel.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

void WDLabel::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    const gfx::Rect bubble = rect.insetBy(8, 8);
    gfx::Path path;
    path.addRoundedRect(bubble, 9);
    // Save and restore keep the shadow off the white border and the text.
    context.save();
    context.setShadow({0, 2}, 4);
    context.setFillColor({0, 0, 0, 0.5});
    context.fillPath(path);
    context.restore();
    context.setStrokeColor({1, 1, 1, 1});
    context.setLineWidth(2);
    context.strokePath(path);
    ui::Label::drawRect(context, bubble);
}
