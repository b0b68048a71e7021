#pragma once

// Draws the painting's visible layers, bottom to top, with the matrix, over
// what the bound framebuffer holds; while a stroke is under way the active
// layer shows with the stroke's live coverage laid over it in the paint
// colour (or erasing), as its commit will. The canvas's composition goes
// through this one function so that the painting's own display blit
// replaces it in one place.

#include "engine/GLMatrix.h"
#include "platform/gfx/Geometry.h"

#include <memory>

class WDLayer;
class WDPainting;

// A floating layer (the piece being placed) shows directly above the active
// layer, under its own transform.
void blitPainting(WDPainting& painting, const GLMatrix& matrix, bool erase,
                  const std::shared_ptr<WDLayer>& floating = nullptr);

// A texture shown as the rectangle (0, 0, size) under a document transform,
// over what is drawn (a photo being placed).
void blitPlacedTexture(WDPainting& painting, const GLMatrix& matrix, unsigned texture,
                       gfx::Size size, const gfx::AffineTransform& placement);

// Puts the state the compositor may leave behind (stencil, scissor, depth,
// bound buffers) back to what painting and drawing expect.
void resetSharedGLState();
