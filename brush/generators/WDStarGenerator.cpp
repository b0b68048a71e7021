/*
 * Fills a white star whose tips lie on the outer radius, one unit inside half the base dimension.
 * Its notches sit on the inner radius, halfway between tips. It takes no random draws.
 */
#include "brush/generators/WDStarGenerator.h"

#include "brush/generators/BrushDefaults.h"
#include "platform/gfx/Context.h"

#include <cmath>
#include <numbers>

void WDStarGenerator::buildProperties() {
    addProperty("pointCount", "Number of Points", 3, 20, 1, false);
}

void WDStarGenerator::renderStamp(gfx::Context& context, WDRandom&) {
    const int n = static_cast<int>(std::round(pointCount()->value()));
    if (n <= 0) return;
    const double pi = std::numbers::pi;
    double ratio = 0.2;
    if (n >= 5) {
        // This ratio puts each notch on the line joining the tips on either side of it. For n 5,
        // 0.309 / 0.809 gives about 0.382. Below 5 the cosine is zero or negative, so 0.2 is used
        // instead.
        ratio = std::cos(2 * pi / n) / std::cos(pi / n);
        // Past 8 points the ratio is reduced to two thirds. For n 10, about 0.851 becomes about
        // 0.567.
        if (n >= 9) ratio *= 2.0 / 3.0;
    }
    const gfx::Point center(256, 256);
    const double outer = baseDimension() / 2 - 1;
    const double inner = outer * ratio;
    const double step = pi / n;
    // An odd star puts a tip at π/2, and an even one at 0.
    const double start = (n % 2 == 1) ? pi / 2 : 0;

    gfx::Path star;
    for (int i = 0; i < 2 * n; i += 2) {
        const double a = start + step * i;
        const double b = start + step * (i + 1);
        const gfx::Point tip(center.x + outer * std::cos(a), center.y + outer * std::sin(a));
        const gfx::Point notch(center.x + inner * std::cos(b), center.y + inner * std::sin(b));
        if (i == 0)
            star.moveTo(tip);
        else
            star.lineTo(tip);
        star.lineTo(notch);
    }
    star.closeSubpath();
    context.setFillColor(gfx::Color::white());
    context.fillPath(star);
}

void WDStarGenerator::configureBrush(WDBrush& brush) {
    applyBrushDefaults(brush, {1, 0, 1, 1, 0, 0, 0, 0});
}
