#pragma once

// Draws the painting's visible layers, bottom to top, with the matrix, over
// what the bound framebuffer holds. The canvas's composition goes through
// this one function so that the painting's own display blit (with the live
// stroke) replaces it in one place.

#include "engine/GLMatrix.h"

class WDPainting;

void blitPainting(WDPainting& painting, const GLMatrix& matrix);
