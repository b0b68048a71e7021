/*
 * Fills a centred vertical bar of the full inset height. The width property gives the bar's share
 * of the inset area's width.
 */
#include "brush/generators/WDRectGenerator.h"

#include "brush/generators/BrushDefaults.h"
#include "platform/gfx/Context.h"

void WDRectGenerator::buildProperties() {
    addProperty("width", "Width", 0.05f, 1, 100, false);
    setBlurRadius(5);
}

void WDRectGenerator::renderStamp(gfx::Context& context, WDRandom&) {
    // Inset by the blur radius, so the blurred edge stays inside the stamp.
    const double inset = blurRadius();
    const gfx::Rect area = baseBounds().insetBy(inset, inset);
    if (area.isNull()) return;
    // For example, an area 100 wide with width 0.3 gives a bar 30 wide starting 35 in from the
    // area's left.
    const double barWidth = area.width() * width()->value();
    const gfx::Rect bar(area.minX() + (area.width() - barWidth) / 2, area.minY(), barWidth,
                        area.height());
    context.setFillColor(gfx::Color::white());
    context.fillRect(bar);
}

void WDRectGenerator::configureBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {0.15f, 90, 0.02f, 0, 0.5f, 1, 0, 1});
}
