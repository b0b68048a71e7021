/*
 * Strokes logarithmic spirals at random centres, one per unit of density. Each spiral is built
 * from sixteen points a quarter-pi apart and joined by cubic curves. It takes draws in order: x
 * and y here, then rotation, grey and line width.
 */
#include "brush/generators/WDSpiralGenerator.h"

#include "brush/WDRandom.h"
#include "platform/gfx/Context.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void WDSpiralGenerator::buildProperties() { addProperty("density", "Density", 1, 20, 1, false); }

void WDSpiralGenerator::renderStamp(gfx::Context& context, WDRandom& randomizer) {
    const float d = baseDimension();
    const float count = density()->value();
    for (int k = 0; k < count; ++k) {
        const float x = randomizer.nextFloat() * (d - 20) + 20;
        const float y = randomizer.nextFloat() * (d - 20) + 20;
        // The radius is the distance to the nearest edge less 2.
        const float radius = std::min({x, d - x, y, d - y}) - 2;
        drawSpiralAtPoint({x, y}, radius, context, randomizer);
    }
}

void WDSpiralGenerator::drawSpiralAtPoint(gfx::Point center, float radius, gfx::Context& context,
                                          WDRandom& randomizer) {
    // e^(b · 15π/4) for the b below: the last point then lies at the radius.
    const double a = radius / 10.550722098537786;
    const double b = 0.19999999f;
    const double step = std::numbers::pi / 4;
    // The tangent is the derivative by theta, so control points a third of the step along it turn
    // each segment into the matching cubic Bézier.
    const double h = step / 3;

    // save and restore bracket the translate and rotate, so one spiral's transform never carries
    // over to the next.
    context.save();
    context.translate(center.x, center.y);
    context.rotate(randomizer.nextFloat() * 2 * std::numbers::pi);

    gfx::Path path;
    gfx::Point previous;
    gfx::Point previousTangent;
    for (int k = 0; k < 16; ++k) {
        const double theta = k * step;
        const double rho = a * std::exp(b * theta);
        const gfx::Point point(rho * std::cos(theta), rho * std::sin(theta));
        const gfx::Point tangent(b * rho * std::cos(theta) - rho * std::sin(theta),
                                 b * rho * std::sin(theta) + rho * std::cos(theta));
        if (k == 0)
            path.moveTo(point);
        else
            path.curveTo(previous + previousTangent * h, point - tangent * h, point);
        previous = point;
        previousTangent = tangent;
    }

    context.setStrokeColor(gfx::Color::grey(randomizer.nextFloat()));
    // The line width runs from 1 to 10.
    context.setLineWidth(randomizer.nextFloat() * 9 + 1);
    context.setLineCap(gfx::LineCap::Round);
    context.strokePath(path);
    context.restore();
}
