#pragma once

// An image drawn at a given alpha over what lies below: the same pixels with
// every premultiplied channel scaled by the alpha.

#include "platform/gfx/Context.h"
#include "platform/gfx/Image.h"

[[nodiscard]] gfx::ImagePtr fadedImage(const gfx::Image& image, double alpha);
// Draws the image into the rectangle at the alpha (0..1, clamped).
void drawImageAtAlpha(gfx::Context& context, const gfx::Image& image, const gfx::Rect& rect,
                      double alpha);
