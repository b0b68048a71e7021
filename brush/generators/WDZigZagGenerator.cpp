/*
 * Strokes a white zigzag between points on the edges of an (n+1)-step grid, masked by a soft
 * radial fade. The randomizer is ignored, so every seed draws the same stamp.
 */
#include "brush/generators/WDZigZagGenerator.h"

#include "brush/generators/BrushDefaults.h"
#include "platform/gfx/Context.h"

#include <vector>

void WDZigZagGenerator::buildProperties() { addProperty("density", "Density", 2, 20, 1, false); }

void WDZigZagGenerator::renderStamp(gfx::Context& context, WDRandom&) {
    const int n = static_cast<int>(density()->value());
    if (n < 2) return;
    const float s = baseDimension() / static_cast<float>(n + 1);

    // For n = 3: a runs (s,s), (2s,s), (3s,s), (3s,2s), (3s,3s) along y = s and then x = ns, and b
    // runs (s,2s), (s,3s), (2s,3s), (3s,3s) along x = s and then y = ns. a holds 2n−1 points and b
    // holds 2n−2, which is exactly what the loop reads.
    std::vector<gfx::Point> a;
    std::vector<gfx::Point> b;
    for (int i = 1; i <= n; ++i)
        a.emplace_back(s * i, s);
    for (int k = 2; k <= n; ++k)
        a.emplace_back(s * n, s * k);
    for (int k = 2; k <= n; ++k)
        b.emplace_back(s, s * k);
    for (int k = 2; k <= n; ++k)
        b.emplace_back(s * k, s * n);

    gfx::Path path;
    path.moveTo(a[0]);
    for (size_t i = 1; i < a.size(); ++i) {
        path.lineTo(b[i - 1]);
        path.lineTo(a[i]);
    }

    // The clip is set before the stroke so that the fade masks it.
    context.clipToMask(baseBounds(), *radialFadeWithHardness(0.25f));
    context.setStrokeColor(gfx::Color::white());
    context.setLineCap(gfx::LineCap::Round);
    context.setLineJoin(gfx::LineJoin::Round);
    context.setLineWidth(s / 5);
    context.strokePath(path);
}

void WDZigZagGenerator::configureBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {0.25f, 0, 0.1f, 1, 0, 0, 0, 0});
}
