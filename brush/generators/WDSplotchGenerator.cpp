/*
 * Fills one translucent grey splat per unit of splotchiness, so where splats overlap the grey
 * builds up. Each splat takes draws in order: its square, its outline and its grey.
 */
#include "brush/generators/WDSplotchGenerator.h"

#include "brush/WDRandom.h"
#include "brush/generators/BrushDefaults.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Context.h"

void WDSplotchGenerator::buildProperties() {
    addProperty("splotchiness", "Splotchiness", 5, 50, 1, false);
    setBlurRadius(10);
}

void WDSplotchGenerator::renderStamp(gfx::Context& context, WDRandom& randomizer) {
    const float count = splotchiness()->value();
    for (int k = 0; k < count; ++k) {
        // The square's radius is 20% to 100% of the distance to the nearest edge.
        const gfx::Rect square = randomRect(randomizer, 0.2f, 1.0f);
        const auto splat = splatInRect(square, 0.1f, randomizer);
        const float grey = randomizer.nextFloatMin(0.5f, 1.0f);
        context.setFillColor(gfx::Color::grey(grey, 0.5));
        if (auto outline = splat->pathRef()) context.fillPath(*outline);
    }
}

void WDSplotchGenerator::configureBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {0.25f, 0, 0.1f, 1, 0.2f, 0, 0, 0.75f});
}
