#pragma once

// Puts the state the compositor may leave behind (stencil, scissor, depth,
// bound buffers) back to what painting and drawing expect.
void resetSharedGLState();
