#pragma once

// The GL buffers stamp quads are drawn from, kept between draws on the one
// shared context: each chunk's vertices are written straight into the
// vertex buffer's storage, and one index buffer of short indices, which only
// grows, serves every draw. Main thread, context current, with the stamp
// program, its textures, the target and the blend already set up.

#include "geometry/WDPath.h"
#include "platform/gfx/Geometry.h"

#include <GLES3/gl3.h>

#include <cstddef>

// Points attributes 0, 1, 2 (and 3) of the bound array buffer at a stamp
// vertex: position, texture coordinate, optionally the stamp's centre, then
// the alpha. Strips and quads share the layout.
void setStampVertexAttributes(bool withCentres);

class StampQuadBuffers {
public:
    // The most stamps one draw takes; a longer run is drawn in several.
    static constexpr std::size_t kChunk = 4096;

    static StampQuadBuffers& shared();

    // Draws stamps [first, first + count) of the lists as indexed quads
    // (position, texture coordinate, optionally the centre, then the alpha,
    // at attributes 0, 1, 2 and 3) and answers their joined bounds; the zero
    // rectangle, drawing nothing, when a list is short or the data too big.
    gfx::Rect draw(const WDStrokePoints& points, const WDStrokeNumbers& sizes,
                   const WDStrokeNumbers& angles, const WDStrokeNumbers& alphas, std::size_t first,
                   std::size_t count, bool withCentres);

private:
    StampQuadBuffers() = default;
    // Makes the buffers when there are none (or the context lost them) and
    // grows the index buffer to `quads`.
    void prepare(std::size_t quads);
    gfx::Rect drawChunk(const WDStrokePoints& points, const WDStrokeNumbers& sizes,
                        const WDStrokeNumbers& angles, const WDStrokeNumbers& alphas,
                        std::size_t first, std::size_t count, bool withCentres);

    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    std::size_t indexedQuads_ = 0;
};
