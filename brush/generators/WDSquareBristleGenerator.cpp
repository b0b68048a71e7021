/*
 * Fills an n × n grid of grey dots, each an ellipse in its cell. Each dot takes two draws, inset
 * then grey.
 */
#include "brush/generators/WDSquareBristleGenerator.h"

#include "brush/WDRandom.h"
#include "brush/generators/BrushDefaults.h"
#include "platform/gfx/Context.h"

void WDSquareBristleGenerator::buildProperties() {
    addProperty("bristleDensity", "Bristle Density", 2, 30, 1, false);
}

void WDSquareBristleGenerator::renderStamp(gfx::Context& context, WDRandom& randomizer) {
    const int n = static_cast<int>(bristleDensity()->value());
    if (n <= 0) return;
    const float c = baseDimension() / static_cast<float>(n);
    for (int r = 0; r < n; ++r) {
        for (int j = 0; j < n; ++j) {
            const float e = randomizer.nextFloat();
            const float grey = randomizer.nextFloat();
            // An inset of up to a quarter cell per side leaves each dot at least half a cell
            // across.
            const float inset = e * 0.25f * c;
            const gfx::Rect cell = gfx::Rect(c * j, c * r, c, c).insetBy(inset, inset);
            context.setFillColor(gfx::Color::grey(grey));
            context.fillPath(gfx::Path::ellipse(cell));
        }
    }
}

void WDSquareBristleGenerator::configureBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {0.2f, 0, 0.02f, 0, 0.5f, 1, 0, 1});
}
