/*
 * Draws vector shapes white on a new grey bitmap and reads the result back as a plane; the
 * tileable form repeats the drawing at all nine tile offsets.
 */
#include "tools/resgen/Drawing.h"

namespace resgen {

Field drawn(int width, int height, const DrawFunction& draw) {
    gfx::Bitmap grey(width, height, gfx::PixelFormat::Grey8);
    {
        auto context = gfx::Context::bitmapContext(grey);
        context->setFillColor(gfx::Color::white());
        context->setStrokeColor(gfx::Color::white());
        draw(*context);
        // Flushed, and the context released at the block's end, before the bitmap is read into the
        // plane.
        context->flush();
    }
    return Field::fromGrey(grey);
}

Field drawnTileable(int width, int height, const DrawFunction& draw) {
    return drawn(width, height, [&](gfx::Context& context) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                context.save();
                context.translate(dx * width, dy * height);
                draw(context);
                context.restore();
            }
    });
}

} // namespace resgen
