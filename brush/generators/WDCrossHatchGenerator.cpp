/*
 * Strokes n vertical lines and then n horizontal ones, spaced evenly by gap. Each line takes four
 * draws in a fixed order: width, grey, start offset and end offset. Deviation scales how far each
 * end slides.
 */
#include "brush/generators/WDCrossHatchGenerator.h"

#include "brush/WDRandom.h"
#include "brush/generators/BrushDefaults.h"
#include "platform/gfx/Context.h"

#include <algorithm>

void WDCrossHatchGenerator::buildProperties() {
    addProperty("density", "Density", 1, 15, 1, false);
    addProperty("deviation", "Deviation", 0, 1, 100, true);
}

void WDCrossHatchGenerator::renderStamp(gfx::Context& context, WDRandom& randomizer) {
    const float d = baseDimension();
    const int n = static_cast<int>(density()->value());
    // Dividing by n + 1 leaves equal margins. For example, n 3 in 400 gives gap 100 and lines at
    // 100, 200 and 300.
    const float gap = d / static_cast<float>(n + 1);
    const float half = gap / 2;
    const float shift = deviation()->value();
    context.setLineCap(gfx::LineCap::Round);

    // Each end of a line is shifted on its own, so the lines lean a little.
    const auto strokeLine = [&](bool vertical, int index) {
        context.setLineWidth(randomizer.nextFloat() * 5 + 5);
        context.setStrokeColor(gfx::Color::grey(std::max(randomizer.nextFloat(), 0.5f)));
        // The offset is only added, so an end slides toward larger coordinates by at most half a
        // gap times deviation.
        const float start = index * gap + half * randomizer.nextFloat() * shift;
        const float end = index * gap + half * randomizer.nextFloat() * shift;
        gfx::Path line;
        if (vertical) {
            line.moveTo({start, 6});
            // The lines stop 6 units short of both edges.
            line.lineTo({end, d - 6});
        } else {
            line.moveTo({6, start});
            line.lineTo({d - 6, end});
        }
        context.strokePath(line);
    };
    for (int i = 1; i <= n; ++i)
        strokeLine(true, i);
    for (int i = 1; i <= n; ++i)
        strokeLine(false, i);
}

void WDCrossHatchGenerator::configureBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {0.3f, 0, 0.02f, 0, 0.5f, 1, 0, 1});
}
