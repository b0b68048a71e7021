/*
 * Draws two horizontal lines one pixel thick across the top of the view: a half-transparent grey
 * one with a half-transparent white one just below.
 */
#include "legacy/widgets/WDEtchedLine.h"

#include "platform/gfx/Context.h"
#include "platform/ui/Screen.h"

WDEtchedLine::WDEtchedLine(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
}

void WDEtchedLine::drawRect(gfx::Context& context, const gfx::Rect&) {
    // One device pixel in points, 0.5 at scale 2. Each line is centred half a pixel in, so the
    // dark line covers 0 to w and the light one w to 2w.
    const double w = 1 / ui::Screen::main().scale();
    const double width = frame().width();
    context.setLineWidth(w);
    gfx::Path dark;
    dark.moveTo({0, w / 2});
    dark.lineTo({width, w / 2});
    context.setStrokeColor(gfx::Color{0.5, 0.5, 0.5, 0.5});
    context.strokePath(dark);
    gfx::Path light;
    light.moveTo({0, w / 2 + w});
    light.lineTo({width, w / 2 + w});
    context.setStrokeColor(gfx::Color{1, 1, 1, 0.5});
    context.strokePath(light);
}
