/*
 * Scatters grey filled circles inside the inscribed disc. Each bristle takes four draws in order:
 * radius, distance fraction, angle and grey. The density and size properties set the count and the
 * largest radius.
 */
#include "brush/generators/WDBristleGenerator.h"

#include "brush/WDRandom.h"
#include "brush/generators/BrushDefaults.h"
#include "platform/gfx/Context.h"

#include <cmath>
#include <numbers>

void WDBristleGenerator::buildProperties() {
    addProperty("bristleDensity", "Bristle Density", 0.01f, 1, 100, false);
    addProperty("bristleSize", "Bristle Size", 0.01f, 1, 100, false);
}

void WDBristleGenerator::renderStamp(gfx::Context& context, WDRandom& randomizer) {
    // Density 1 gives 1000 bristles. Density 0.01 gives 9.8 + 20, which truncates to 29.
    const int count = static_cast<int>(bristleDensity()->value() * 980 + 20);
    // The largest radius grows with the stamp width. The guard below keeps the modulo from
    // dividing by zero.
    const int largest = static_cast<int>(bristleSize()->value() * (size().width * 0.05) + 5);
    if (largest <= 0) return;
    const float half = baseDimension() / 2;
    for (int i = 0; i < count; ++i) {
        const auto radius =
            static_cast<float>(randomizer.nextInt() % static_cast<uint32_t>(largest));
        const float t = randomizer.nextFloat();
        const double angle = randomizer.nextFloat() * 2 * std::numbers::pi;
        const float grey = randomizer.nextFloat();
        // The distance keeps every circle inside the inscribed disc.
        const double distance = t * (half - radius - 1);
        const gfx::Point center(256 + distance * std::cos(angle), 256 + distance * std::sin(angle));
        context.setFillColor(gfx::Color::grey(grey));
        context.fillPath(
            gfx::Path::ellipse({center.x - radius, center.y - radius, 2.0 * radius, 2.0 * radius}));
    }
}

void WDBristleGenerator::configureBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {0.25f, 0, 0.02f, 1, 1, 0, 0, 0});
}
