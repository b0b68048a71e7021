#pragma once

// Flat landscape pieces for the scenes and photos: ground that rolls,
// sun, clouds, trees, mountains and water, each a flat fill of the palette
// with an ink outline of a given width (y down).

#include "platform/gfx/Context.h"

namespace illustration {

// Ground from a wavy top edge down to the bottom of `area`: its top lies at
// `level` (0 the top of the area, 1 its bottom), rising and falling by
// `swell` of the height over `waves` crests, shifted by `phase` (0 … 1).
void drawHills(gfx::Context& context, const gfx::Rect& area, double level, double swell,
               double waves, double phase, const gfx::Color& colour, double outline);
void drawSun(gfx::Context& context, gfx::Point centre, double radius, double outline);
void drawCloud(gfx::Context& context, gfx::Point centre, double width, double outline);
// A round-crowned tree standing on `base`, `height` tall.
void drawTree(gfx::Context& context, gfx::Point base, double height, const gfx::Color& crown,
              double outline);
// A pine of three tiers standing on `base`.
void drawPine(gfx::Context& context, gfx::Point base, double height, const gfx::Color& colour,
              double outline);
// A peak from `left` to `right` along the baseline y, `height` tall, with
// a snow cap when asked.
void drawMountain(gfx::Context& context, double left, double right, double baseline, double height,
                  const gfx::Color& colour, bool snow, double outline);
// A flower on a stem: `height` tall from `base`, petals in `colour`.
void drawFlower(gfx::Context& context, gfx::Point base, double height, const gfx::Color& colour,
                double outline);

} // namespace illustration
