/*
 * Fills an n × n grid of grey squares, each inset by a random amount. Every cell takes two draws,
 * inset then grey.
 */
#include "brush/generators/WDMosaicGenerator.h"

#include "brush/WDRandom.h"
#include "brush/generators/BrushDefaults.h"
#include "platform/gfx/Context.h"

void WDMosaicGenerator::buildProperties() {
    addProperty("density", "Density", 2, 50, 1, false);
    addProperty("deviation", "Deviation", 0, 1, 100, true);
}

void WDMosaicGenerator::renderStamp(gfx::Context& context, WDRandom& randomizer) {
    const int n = static_cast<int>(density()->value());
    if (n <= 0) return;
    const float c = baseDimension() / static_cast<float>(n);
    for (int r = 0; r < n; ++r) {
        for (int j = 0; j < n; ++j) {
            // Both draws happen before the skip below, so skipping an empty cell doesn't shift the
            // sequence for later cells.
            const float e = randomizer.nextFloat();
            // Each side loses at most a quarter of the cell, so at full deviation a square keeps
            // at least half its width.
            const float inset = c * 0.25f * e * deviation()->value();
            const float grey = randomizer.nextFloat();
            const gfx::Rect cell = gfx::Rect(c * j, c * r, c, c).insetBy(inset, inset);
            if (cell.isNull()) continue;
            context.setFillColor(gfx::Color::grey(grey));
            context.fillRect(cell);
        }
    }
}

void WDMosaicGenerator::configureBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {0.2f, 0, 0.02f, 0, 0.5f, 1, 0, 1});
}
