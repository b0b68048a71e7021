/*
 * Fills a white regular polygon, its side count rounded from the property. Its first vertex lies
 * at angle 0 and its radius sits one unit inside half the base dimension. It takes no random
 * draws, so every seed gives the same stamp.
 */
#include "brush/generators/WDPolygonGenerator.h"

#include "brush/generators/BrushDefaults.h"
#include "platform/gfx/Context.h"

#include <cmath>
#include <numbers>

void WDPolygonGenerator::buildProperties() {
    addProperty("sideCount", "Number of Sides", 3, 10, 1, false);
}

void WDPolygonGenerator::renderStamp(gfx::Context& context, WDRandom&) {
    const int n = static_cast<int>(std::round(sideCount()->value()));
    // Fewer than three sides can't enclose an area, so nothing is drawn.
    if (n <= 2) return;
    const double radius = baseDimension() / 2 - 1;
    gfx::Path polygon;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * std::numbers::pi / n * i;
        const gfx::Point vertex(256 + radius * std::cos(angle), 256 + radius * std::sin(angle));
        if (i == 0)
            polygon.moveTo(vertex);
        else
            polygon.lineTo(vertex);
    }
    polygon.closeSubpath();
    context.setFillColor(gfx::Color::white());
    context.fillPath(polygon);
}

void WDPolygonGenerator::configureBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {1, 0, 1, 1, 0, 0, 0, 0});
}
