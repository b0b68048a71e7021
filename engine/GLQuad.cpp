/*
 * Builds four-vertex triangle-strip quads of interleaved position and texture coordinate, with
 * attribute 0 the position and attribute 1 the coordinate. Quads come from a rectangle, optionally
 * through an affine transform, with coordinates for the whole texture or for a source rectangle.
 * They are either stored in a new vertex array and buffer the caller keeps, or streamed through a
 * temporary buffer and drawn at once.
 */
#include "engine/GLQuad.h"

namespace {

// 16 bytes per vertex: two position floats, then two coordinate floats.
constexpr GLsizei kVertexStride = 4 * sizeof(float);

struct Corners {
    gfx::Point points[4];
};

// Corners in strip order, so triangles (0, 1, 2) and (1, 2, 3) cover the rectangle.
Corners stripCorners(const gfx::Rect& rect) {
    const double minX = rect.origin.x, minY = rect.origin.y;
    const double maxX = minX + rect.size.width, maxY = minY + rect.size.height;
    return {{{minX, minY}, {maxX, minY}, {minX, maxY}, {maxX, maxY}}};
}

// The transform's columns are (a, b), (c, d) and (tx, ty), the same layout as
// matrixFromAffineTransform.
gfx::Point apply(const gfx::AffineTransform& t, gfx::Point p) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

// Floats 4i to 4i + 3 are vertex i's x, y, u and v, narrowed from double.
QuadVertices assemble(const Corners& positions, const Corners& texcoords) {
    QuadVertices vertices{};
    for (int i = 0; i < 4; ++i) {
        vertices[4 * i + 0] = static_cast<float>(positions.points[i].x);
        vertices[4 * i + 1] = static_cast<float>(positions.points[i].y);
        vertices[4 * i + 2] = static_cast<float>(texcoords.points[i].x);
        vertices[4 * i + 3] = static_cast<float>(texcoords.points[i].y);
    }
    return vertices;
}

Corners transformed(const gfx::AffineTransform& transform, const gfx::Rect& rect) {
    Corners corners = stripCorners(rect);
    for (auto& point : corners.points)
        point = apply(transform, point);
    return corners;
}

// Texture coordinates as fractions of the texture size, which must be non-zero. For example, (64,
// 0, 64, 128) in a 256 × 128 texture gives u 0.25 to 0.5 and v 0 to 1.
Corners textureCorners(const gfx::Rect& rect, const gfx::Size& size) {
    return stripCorners({rect.origin.x / size.width, rect.origin.y / size.height,
                         rect.size.width / size.width, rect.size.height / size.height});
}

void setQuadAttributes() {
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kVertexStride, nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(1);
}

} // namespace

QuadVertices transformedQuadVertices(const gfx::AffineTransform& transform, const gfx::Rect& rect) {
    // The whole texture from 0 to 1, whatever the rectangle's size.
    return assemble(transformed(transform, rect), stripCorners({0, 0, 1, 1}));
}

QuadVertices transformedQuadVerticesWithTexRect(const gfx::AffineTransform& transform,
                                                const gfx::Rect& rect,
                                                const gfx::Size& textureSize) {
    return assemble(transformed(transform, rect), textureCorners(rect, textureSize));
}

QuadVertices quadVerticesWithTexRect(const gfx::Rect& source, const gfx::Rect& destination,
                                     const gfx::Size& textureSize) {
    // The destination is used as given, without a transform.
    return assemble(stripCorners(destination), textureCorners(source, textureSize));
}

// The caller owns both names and must delete them. The attribute layout is recorded in the vertex
// array, so unbinding the buffer afterwards leaves it intact.
void makeQuadVertexArray(const gfx::AffineTransform& transform, GLuint& vertexArray, GLuint& buffer,
                         const gfx::Rect& rect) {
    const QuadVertices vertices = transformedQuadVertices(transform, rect);
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices.data(), GL_STATIC_DRAW);
    setQuadAttributes();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

// Sets attributes 0 and 1 on whatever vertex array is bound, using a fresh stream buffer per draw
// that is deleted after the draw call.
void drawQuadVertices(const QuadVertices& vertices) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices.data(), GL_STREAM_DRAW);
    setQuadAttributes();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDeleteBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void drawTransformedQuad(const gfx::AffineTransform& transform, const gfx::Rect& rect) {
    drawQuadVertices(transformedQuadVertices(transform, rect));
}

void drawTransformedQuadWithTexRect(const gfx::AffineTransform& transform, const gfx::Rect& rect,
                                    const gfx::Size& textureSize) {
    drawQuadVertices(transformedQuadVerticesWithTexRect(transform, rect, textureSize));
}

void drawQuadWithTexRect(const gfx::Rect& source, const gfx::Rect& destination,
                         const gfx::Size& textureSize) {
    drawQuadVertices(quadVerticesWithTexRect(source, destination, textureSize));
}
