/*
 * Draws runs of stamps as indexed quads from two GL buffers held by one shared instance. draw
 * checks the lists and sizes, saves the element binding and has prepare make or remake the buffers
 * and grow the index buffer. Each chunk of at most kChunk stamps is then written by
 * writeStampQuads straight into the mapped vertex buffer from offset zero and drawn with the same
 * short indices, so every chunk reuses vertices 0 to 4n − 1. Attribute pointers are set after each
 * upload, and the element binding is put back at the end.
 */
#include "engine/StampQuadBuffers.h"

#include "engine/StampVertices.h"

#include <algorithm>
#include <vector>

namespace {

// This is the widest vertex, the one with centres. The vertex buffer is sized once for kChunk
// quads of four such vertices, so the five-float layout always fits too.
constexpr std::size_t kMostFloatsPerVertex = 7;

} // namespace

void setStampVertexAttributes(bool withCentres) {
    // With centres a vertex holds seven floats (x, y, u, v, centre x, centre y, alpha) and without
    // them five, so the alpha moves from attribute 3 at offset 6 to attribute 2 at offset 4.
    const GLsizei stride = GLsizei((withCentres ? 7 : 5) * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    if (withCentres) {
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(4 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(6 * sizeof(float)));
    } else {
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(4 * sizeof(float)));
    }
}

StampQuadBuffers& StampQuadBuffers::shared() {
    static StampQuadBuffers buffers;
    return buffers;
}

void StampQuadBuffers::prepare(std::size_t quads) {
    // A zero name, or a name GL no longer knows as a buffer, remakes both buffers. indexedQuads_
    // goes back to zero so that the new index buffer is filled below.
    if (vertexBuffer_ == 0 || !glIsBuffer(vertexBuffer_) || !glIsBuffer(indexBuffer_)) {
        GLuint names[2] = {0, 0};
        glGenBuffers(2, names);
        vertexBuffer_ = names[0];
        indexBuffer_ = names[1];
        indexedQuads_ = 0;
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kChunk * 4 * kMostFloatsPerVertex * sizeof(float)),
                     nullptr, GL_STREAM_DRAW);
    }
    // This is bound even when nothing is regrown, because glDrawElements reads its indices from
    // this binding.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    if (quads > indexedQuads_) {
        // Grown in steps, so that a run of growing pieces rebuilds it a few
        // times at most.
        const std::size_t grown = std::min(std::max(quads, indexedQuads_ * 2), kChunk);
        std::vector<uint16_t> indices;
        stampTriangleIndices(grown, indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        indexedQuads_ = grown;
    }
}

gfx::Rect StampQuadBuffers::drawChunk(const WDStrokePoints& points, const WDStrokeNumbers& sizes,
                                      const WDStrokeNumbers& angles, const WDStrokeNumbers& alphas,
                                      std::size_t first, std::size_t count, bool withCentres) {
    const std::size_t floats = 4 * count * std::size_t(withCentres ? 7 : 5);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Every chunk maps from offset zero with the range invalidated, so GL may discard the previous
    // chunk's contents instead of preserving them for this write.
    auto* out =
        static_cast<float*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(floats * sizeof(float)),
                                             GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT));
    // A failed map or unmap draws nothing and answers the zero rectangle, which draw's union then
    // ignores.
    if (!out) return {};
    const gfx::Rect bounds =
        writeStampQuads(points, sizes, angles, alphas, first, count, withCentres, out);
    if (!glUnmapBuffer(GL_ARRAY_BUFFER)) return {};
    setStampVertexAttributes(withCentres);
    // Indices start at zero for every chunk, matching vertices written from the start of the
    // buffer.
    glDrawElements(GL_TRIANGLES, GLsizei(6 * count), GL_UNSIGNED_SHORT, nullptr);
    return bounds;
}

gfx::Rect StampQuadBuffers::draw(const WDStrokePoints& points, const WDStrokeNumbers& sizes,
                                 const WDStrokeNumbers& angles, const WDStrokeNumbers& alphas,
                                 std::size_t first, std::size_t count, bool withCentres) {
    const std::size_t available =
        std::min({points.size(), sizes.size(), angles.size(), alphas.size()});
    // Comparing count with available − first keeps first + count from overflowing; zero stamps
    // draw nothing.
    if (count == 0 || first > available || count > available - first ||
        !stampQuadsFit(count, withCentres))
        return {};
    // The element binding belongs to whatever vertex array is bound: put it
    // back afterwards.
    GLint elements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    // No chunk exceeds kChunk stamps, so the index buffer never needs more than that.
    prepare(std::min(count, kChunk));
    gfx::Rect bounds;
    for (std::size_t done = 0; done < count;) {
        // For example, 10000 stamps are drawn as chunks of 4096, 4096 and 1808.
        const std::size_t n = std::min(kChunk, count - done);
        bounds = bounds.unionIgnoringZero(
            drawChunk(points, sizes, angles, alphas, first + done, n, withCentres));
        done += n;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(elements));
    // The array binding is left at zero, not at whatever was bound before the call.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return bounds;
}
