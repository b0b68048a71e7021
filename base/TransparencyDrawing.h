#pragma once

// Backgrounds that show through translucent colour swatches.

#include "platform/gfx/Context.h"

// White 0.9 with grey 0.78 squares of `size` where row + column is odd,
// clipped to the rectangle.
void drawTransparencyCheckerboard(gfx::Context& context, int size, const gfx::Rect& rect);
// The rectangle white, with the triangle (minX, minY), (maxX, minY),
// (minX, maxY) black.
void drawTransparencyTriangle(gfx::Context& context, const gfx::Rect& rect);
