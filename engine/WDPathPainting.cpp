// Laying a piece and drawing its stamps: paint, the wet pass, tap stamps and
// the stamp strips.

#include "engine/StampVertices.h"
#include "engine/WDPathLaying.h"

#include "brush/WDBrush.h"
#include "brush/WDRandom.h"
#include "brush/WDStampGenerator.h"
#include "platform/sys/NotificationCenter.h"

#include <GLES3/gl3.h>

namespace {

constexpr const char* kOilPointNotice = "qvOilPointNotice";

// The vertex layout of a strip: position, texture coordinate, optionally the
// stamp's centre, then the alpha, at attributes 0, 1, 2 (and 3).
void setStripAttributes(bool withCentres) {
    const GLsizei stride = GLsizei((withCentres ? 7 : 5) * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    if (withCentres) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(4 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(6 * sizeof(float)));
    } else {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(4 * sizeof(float)));
    }
}

// What a stamp-by-stamp draw puts back after each notice: an observer may
// draw elsewhere between two stamps.
struct StampTarget {
    GLint framebuffer = 0;
    GLint program = 0;
    GLint viewport[4] = {0, 0, 0, 0};

    static StampTarget current() {
        StampTarget target;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target.framebuffer);
        glGetIntegerv(GL_CURRENT_PROGRAM, &target.program);
        glGetIntegerv(GL_VIEWPORT, target.viewport);
        return target;
    }
    void restore(GLuint buffer, bool withCentres) const {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glUseProgram(GLuint(program));
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        setStripAttributes(withCentres);
    }
};

// Drawn as one indexed triangle list: four vertices a stamp instead of the
// strip's six, and no empty joining triangles for the renderer to set up.
gfx::Rect drawQuads(const WDStrokePoints& points, const WDStrokeNumbers& sizes,
                    const WDStrokeNumbers& angles, const WDStrokeNumbers& alphas, std::size_t count,
                    bool withCentres) {
    // Kept between pieces so that a long stroke does not fault fresh pages
    // in on every piece; let go of when a huge piece made them big.
    thread_local std::vector<float> vertices;
    thread_local std::vector<uint32_t> indices;
    constexpr std::size_t kKeptEntries = std::size_t(1) << 22;
    const auto bounds =
        stampQuadVertices(points, sizes, angles, alphas, 0, count, withCentres, vertices);
    if (!bounds) return {};
    stampTriangleIndices(count, indices);
    // The element binding belongs to whatever vertex array is bound: put it
    // back afterwards.
    GLint elements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    setStripAttributes(withCentres);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(elements));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    if (vertices.capacity() > kKeptEntries) vertices = {};
    if (indices.capacity() > kKeptEntries) indices = {};
    return *bounds;
}

// The wet pass of a tap follows the dry pass's rule: the one anchor lays one
// wet stamp, as the first stamp of a wet run would be.
void layWetTapStamp(WDPath& path, const std::vector<WD3DPoint>& points, WDRandom& randomizer) {
    if (path.nodes()->size() == 1 && points.size() == 1)
        path.wetPaintFromPoint(points.front(), points.front(), randomizer);
}

} // namespace

gfx::Rect WDPathLaying::drawStamps(WDPath&, const WDStrokePoints& points,
                                   const WDStrokeNumbers& sizes, const WDStrokeNumbers& angles,
                                   const WDStrokeNumbers& alphas, std::size_t count,
                                   bool stampByStamp, bool withCentres) {
    if (count == 0) return {};
    if (!stampByStamp) return drawQuads(points, sizes, angles, alphas, count, withCentres);
    const auto strip = stampStrip(points, sizes, angles, alphas, 0, count, withCentres);
    if (!strip) return {};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(strip->vertices.size() * sizeof(float)),
                 strip->vertices.data(), GL_STREAM_DRAW);
    setStripAttributes(withCentres);
    const StampTarget target = StampTarget::current();
    for (std::size_t i = 0; i < count; ++i) {
        const gfx::Point centre = points[i] ? *points[i] : gfx::Point{};
        sys::NotificationCenter::defaultCenter().post(
            sys::Notification(kOilPointNotice, nullptr, {}, sys::Point{centre.x, centre.y}));
        target.restore(buffer, withCentres);
        // Stamp i's own four vertices start at 6i: each earlier stamp
        // takes four plus one repeat, each later one a leading repeat.
        const auto first = GLint(6 * i);
        glDrawArrays(GL_TRIANGLE_STRIP, first, 4);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    return strip->bounds;
}

std::shared_ptr<WDRandom> WDPath::newRandomizer() const {
    const auto brush = this->brush();
    const uint32_t seed = brush && brush->generator() ? brush->generator()->seed() : 0;
    return std::make_shared<WDRandom>(seed);
}

gfx::Rect WDPath::paint(WDRandom& randomizer) {
    WDPathLaying::resetStamps(*this);
    const auto brush = this->brush();
    if (!brush) return {};
    const auto points = WDPathLaying::layablePoints(*this, remainder_);
    if (!points) return {};
    if (nodes()->size() == 1 && brush->isTapStamps()) {
        paintStamp(randomizer);
        return drawData();
    }
    storeBrushFlattenedPoints(*brush, *points);
    for (std::size_t i = 0; i + 1 < points->size(); ++i)
        noisePaintFromPoint(*(*points)[i], *(*points)[i + 1], randomizer);
    // A tap without tap stamps still leaves a dot: one stamp at the anchor,
    // laid as the first stamp of a run would be.
    if (nodes()->size() == 1 && points->size() == 1)
        noisePaintFromPoint(*points->front(), *points->front(), randomizer);
    return drawData();
}

gfx::Rect WDPath::wetPaint(WDRandom& randomizer) {
    WDPathLaying::resetStamps(*this);
    const auto brush = this->brush();
    if (!brush) return {};
    const auto points = brushFlattenedPoints(*brush);
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        wetPaintFromPoint(points[i], points[i + 1], randomizer);
    layWetTapStamp(*this, points, randomizer);
    clearBrushFlattenedPoints(*brush);
    return drawData();
}

gfx::Rect WDPath::wetPaintClear(WDRandom& randomizer, bool clear) {
    WDPathLaying::resetStamps(*this);
    remainder_ = 0;
    const auto brush = this->brush();
    if (!brush) return {};
    const auto points = brushFlattenedPoints(*brush);
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        wetPaintFromPoint(points[i], points[i + 1], randomizer);
    layWetTapStamp(*this, points, randomizer);
    if (clear) clearBrushFlattenedPoints(*brush);
    return drawData();
}

void WDPath::paintStamp(WDRandom& randomizer) { WDPathLaying::layTapStamps(*this, randomizer); }

void WDPath::paintFromPoint(const WD3DPoint& a, const WD3DPoint& b, WDRandom& randomizer) {
    WDPathLaying::layRun(*this, a, b, randomizer, WDPathLaying::Kind::Dry);
}

void WDPath::noisePaintFromPoint(const WD3DPoint& a, const WD3DPoint& b, WDRandom& randomizer) {
    WDPathLaying::layRun(*this, a, b, randomizer, WDPathLaying::Kind::Standard);
}

void WDPath::wetPaintFromPoint(const WD3DPoint& a, const WD3DPoint& b, WDRandom& randomizer) {
    WDPathLaying::layRun(*this, a, b, randomizer, WDPathLaying::Kind::Wet);
}

gfx::Rect WDPath::drawData() {
    const auto brush = this->brush();
    if (brush && brush->brushType() == 50) return drawScrapData();
    if (!points_) return {};
    return WDPathLaying::drawStamps(*this, *points_, *sizes_, *angles_, *alphas_, points_->size(),
                                    brush && brush->brushType() == 51, false);
}

gfx::Rect WDPath::drawScrapData() {
    if (!points_) return {};
    return WDPathLaying::drawStamps(*this, *points_, *sizes_, *angles_, *alphas_, points_->size(),
                                    false, true);
}

gfx::Rect WDPath::paintAgain() { return drawData(); }
