#pragma once

// Draws the painting's visible layers, bottom to top, with the matrix, over
// what the bound framebuffer holds; while a stroke is under way the active
// layer shows with the stroke's live coverage laid over it in the paint
// colour (or erasing), as its commit will. The canvas's composition goes
// through this one function so that the painting's own display blit
// replaces it in one place.

#include "engine/GLMatrix.h"

class WDPainting;

void blitPainting(WDPainting& painting, const GLMatrix& matrix, bool erase);

// Puts the state the compositor may leave behind (stencil, scissor, depth,
// bound buffers) back to what painting and drawing expect.
void resetSharedGLState();
