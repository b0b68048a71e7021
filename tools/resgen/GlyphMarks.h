#pragma once

// Marks several glyph families share: a tick, a cross, a plus, a bin, a
// layer seen at a slant, a mark standing white on a disc.

#include "tools/resgen/Glyph.h"

namespace resgen {

// A layer as a flat diamond around (cx, cy).
[[nodiscard]] gfx::Path layerSheet(double cx, double cy, double halfWidth, double halfHeight);

// A tick across the grid.
void checkMark(Glyph& g);
// An × from (from, from) to (to, to).
void crossMark(Glyph& g, double from, double to);
void plusMark(Glyph& g, gfx::Point centre, double half, double units = Glyph::kOutline);
// A waste bin: lid and handle, a tapering body with two ribs.
void binMark(Glyph& g);

// A disc of `radius` in the glyph's ink about the grid's centre, and `mark`
// on it in white, scaled about the centre by `scale`.
[[nodiscard]] GlyphDraw onDisc(GlyphDraw mark, double radius, double scale = 1);

} // namespace resgen
