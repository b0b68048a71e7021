/*
 * Paints the two backgrounds drawn behind translucent swatches: a grey checkerboard and a white
 * rectangle split by a black triangle. Each function saves the context first and restores it last,
 * so its clip and fill colour do not leak to the caller.
 */
#include "base/TransparencyDrawing.h"

#include "platform/gfx/Path.h"

void drawTransparencyCheckerboard(gfx::Context& context, int size, const gfx::Rect& rect) {
    context.save();
    context.clipToRect(rect);
    context.setFillColor(gfx::Color::grey(0.9f));
    context.fillRect(rect);
    context.setFillColor(gfx::Color::grey(0.78f));
    // A size of zero or less would never advance the loops, so in that case only the light fill is
    // drawn.
    if (size > 0) {
        for (int row = 0; row * size < rect.height(); ++row) {
            for (int column = 0; column * size < rect.width(); ++column) {
                if ((row + column) % 2 == 0) continue;
                context.fillRect({rect.minX() + column * size, rect.minY() + row * size,
                                  static_cast<double>(size), static_cast<double>(size)});
            }
        }
    }
    context.restore();
}

void drawTransparencyTriangle(gfx::Context& context, const gfx::Rect& rect) {
    context.save();
    context.setFillColor(gfx::Color::white());
    context.fillRect(rect);
    gfx::Path triangle;
    const auto minX = static_cast<float>(rect.minX()), minY = static_cast<float>(rect.minY());
    triangle.moveTo({minX, minY});
    triangle.lineTo({static_cast<float>(rect.maxX()), minY});
    triangle.lineTo({minX, static_cast<float>(rect.maxY())});
    triangle.closeSubpath();
    context.setFillColor(gfx::Color::black());
    context.fillPath(triangle);
    context.restore();
}
