/*
 * Draws a stamp as one centred column of filled circles, one per square cell, each with its own
 * random grey and a small random inset. buildProperties registers the density and a blur radius of
 * 5, and configureBrush applies the brush defaults.
 */
#include "brush/generators/WDVerticalBristleGenerator.h"

#include "brush/WDRandom.h"
#include "brush/generators/BrushDefaults.h"
#include "platform/gfx/Context.h"

#include <algorithm>

void WDVerticalBristleGenerator::buildProperties() {
    addProperty("bristleDensity", "Bristle Density", 2, 20, 1, false);
    setBlurRadius(5);
}

void WDVerticalBristleGenerator::renderStamp(gfx::Context& context, WDRandom& randomizer) {
    // The cast truncates, so a density of 2.9 draws two dots, and a density of 0 draws nothing.
    const int n = static_cast<int>(bristleDensity()->value());
    if (n <= 0) return;
    const float d = baseDimension();
    const float c = d / static_cast<float>(n);
    // With a dimension of 512 and n = 4, c = 128 and x = 192, so the dots fill cells from y = 0,
    // 128, 256 and 384, between x = 192 and 320.
    const float x = d / 2 - c / 2;
    for (int r = 0; r < n; ++r) {
        const float e = randomizer.nextFloat();
        // Two draws per row, in this order; the 0.25 floor keeps every dot visible. The inset
        // takes at most 10% of a cell from each side.
        const float grey = std::max(randomizer.nextFloat(), 0.25f);
        const float inset = c * e * 0.1f;
        context.setFillColor(gfx::Color::grey(grey));
        context.fillPath(gfx::Path::ellipse(gfx::Rect(x, c * r, c, c).insetBy(inset, inset)));
    }
}

void WDVerticalBristleGenerator::configureBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {0.25f, 0, 0.02f, 0, 0, 1, 0, 0});
}
