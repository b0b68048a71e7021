/*
 * Fills one white splat over the base bounds, then cuts black splats into it, one per unit of
 * splotchiness. Each hole takes draws for its square and then for its outline.
 */
#include "brush/generators/WDSplatGenerator.h"

#include "brush/WDRandom.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Context.h"

void WDSplatGenerator::buildProperties() {
    addProperty("splotchiness", "Splotchiness", 0, 25, 1, false);
    // Sets the blur radius, which generateStamp applies after rendering.
    setBlurRadius(10);
}

void WDSplatGenerator::renderStamp(gfx::Context& context, WDRandom& randomizer) {
    const auto fill = [&context](const std::shared_ptr<WDPath>& splat, const gfx::Color& color) {
        context.setFillColor(color);
        if (auto outline = splat->pathRef()) context.fillPath(*outline);
    };
    fill(splatInRect(baseBounds(), 0.1f, randomizer), gfx::Color::white());
    const float holes = splotchiness()->value();
    // The count is a float, so a splotchiness of 2.5 runs k = 0, 1 and 2, cutting three holes.
    for (int k = 0; k < holes; ++k) {
        const gfx::Rect square = randomRect(randomizer, 0.3f, 0.6f);
        fill(splatInRect(square, 0.1f, randomizer), gfx::Color::black());
    }
}
