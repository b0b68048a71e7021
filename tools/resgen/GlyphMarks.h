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

// A blank sheet with a plus: a new painting.
void newSheetMark(Glyph& g);
// A box with an arrow rising out of it: share.
void shareMark(Glyph& g);

// A serif capital T: text.
void textMark(Glyph& g);

// Two sheets at a slant, the copy in front.
void duplicateMark(Glyph& g);
// A sheet going down into the one below it.
void mergeDownMark(Glyph& g);
// An open eye: shown; struck through: hidden.
void eyeMark(Glyph& g);
void closedEyeMark(Glyph& g);
// A framed picture of a hill and the sun.
void pictureMark(Glyph& g);
// A gear: settings.
void gearMark(Glyph& g);

// Two rounded sheets, the copy in front: copy, duplicate.
void copyMark(Glyph& g);
// An arrow going back round, counter-clockwise: reset, turn.
void turnBackMark(Glyph& g);

// A hooked arrow turning back to the left: undo; to the right: redo.
void undoMark(Glyph& g);
void redoMark(Glyph& g);
// A round brush lying from the upper right to the lower left: handle,
// ferrule, tip.
void brushMark(Glyph& g);

// `mark` scaled by `scale` about the grid's centre, which goes to `centre`.
[[nodiscard]] GlyphDraw scaledMark(GlyphDraw mark, double scale, gfx::Point centre = {60, 60});

// A disc of `radius` in the glyph's ink about the grid's centre, and `mark`
// on it in white, scaled about the centre by `scale`.
[[nodiscard]] GlyphDraw onDisc(GlyphDraw mark, double radius, double scale = 1);

} // namespace resgen
