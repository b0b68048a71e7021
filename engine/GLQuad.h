#pragma once

// Rectangles drawn as four-vertex triangle strips. A vertex is x, y, u, v
// (four floats); position is attribute 0 and texture coordinate attribute
// 1. The corners run (min x, min y), (max x, min y), (min x, max y),
// (max x, max y). Drawing needs the shared context current.

#include "platform/gfx/Geometry.h"

#include <GLES3/gl3.h>

#include <array>

using QuadVertices = std::array<float, 16>;

// The rect's corners through the transform (computed in doubles, stored as
// floats) with texture coordinates 0..1.
[[nodiscard]] QuadVertices transformedQuadVertices(const gfx::AffineTransform& transform,
                                                   const gfx::Rect& rect);
// The same with texture coordinates of the untransformed rect over the
// texture size.
[[nodiscard]] QuadVertices transformedQuadVerticesWithTexRect(const gfx::AffineTransform& transform,
                                                              const gfx::Rect& rect,
                                                              const gfx::Size& textureSize);
// The destination rect's corners as they are, with texture coordinates of
// the source rect over the texture size.
[[nodiscard]] QuadVertices quadVerticesWithTexRect(const gfx::Rect& source,
                                                   const gfx::Rect& destination,
                                                   const gfx::Size& textureSize);

// A new vertex array holding the transformed rect in a new static buffer.
void makeQuadVertexArray(const gfx::AffineTransform& transform, GLuint& vertexArray, GLuint& buffer,
                         const gfx::Rect& rect);

// Draws the quad once from a temporary buffer on the current vertex array.
void drawTransformedQuad(const gfx::AffineTransform& transform, const gfx::Rect& rect);
void drawTransformedQuadWithTexRect(const gfx::AffineTransform& transform, const gfx::Rect& rect,
                                    const gfx::Size& textureSize);
void drawQuadWithTexRect(const gfx::Rect& source, const gfx::Rect& destination,
                         const gfx::Size& textureSize);

// Draws any four strip vertices as drawTransformedQuad() does.
void drawQuadVertices(const QuadVertices& vertices);
