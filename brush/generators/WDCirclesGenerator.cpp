/*
 * Strokes circle outlines at random centres, one per unit of density. Each circle takes draws for
 * x, y and line width, and then for its grey inside drawCircleAtPoint.
 */
#include "brush/generators/WDCirclesGenerator.h"

#include "brush/WDRandom.h"
#include "platform/gfx/Context.h"

#include <algorithm>

void WDCirclesGenerator::buildProperties() { addProperty("density", "Density", 1, 20, 1, false); }

void WDCirclesGenerator::renderStamp(gfx::Context& context, WDRandom& randomizer) {
    const float d = baseDimension();
    const float count = density()->value();
    // The count is a float, so a density of 2.5 runs k = 0, 1 and 2, giving three circles.
    for (int k = 0; k < count; ++k) {
        const float x = randomizer.nextFloat() * (d - 20) + 20;
        const float y = randomizer.nextFloat() * (d - 20) + 20;
        const float width = randomizer.nextFloat() * 8 + 2;
        // The radius is the distance to the nearest edge less half the stroke and 1, so the
        // stroke's outer edge stays a unit inside. With x at 30, other edges farther and width 6,
        // the radius is 26.
        const float radius = std::min({x, d - x, y, d - y}) - (width / 2 + 1);
        drawCircleAtPoint({x, y}, radius, width, context, randomizer);
    }
}

void WDCirclesGenerator::drawCircleAtPoint(gfx::Point center, float radius, float width,
                                           gfx::Context& context, WDRandom& randomizer) {
    gfx::Path circle;
    circle.addEllipseInRect({center.x - radius, center.y - radius, 2.0 * radius, 2.0 * radius});
    context.setStrokeColor(gfx::Color::grey(std::max(randomizer.nextFloat(), 0.5f)));
    context.setLineWidth(width);
    context.setLineCap(gfx::LineCap::Round);
    context.strokePath(circle);
}
