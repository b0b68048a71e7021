// Laying a piece and drawing its stamps: paint, the wet pass, tap stamps and
// the stamp strips.

#include "engine/SoftwareStamps.h"
#include "engine/StampQuadBuffers.h"
#include "engine/StampVertices.h"
#include "engine/WDPathLaying.h"

#include "brush/WDBrush.h"
#include "brush/WDRandom.h"
#include "brush/WDStampGenerator.h"
#include "platform/sys/NotificationCenter.h"

#include <GLES3/gl3.h>

namespace {

constexpr const char* kOilPointNotice = "qvOilPointNotice";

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
        setStampVertexAttributes(withCentres);
    }
};

// The wet pass of a tap follows the dry pass's rule: the one anchor lays one
// wet stamp, as the first stamp of a wet run would be.
void layWetTapStamp(WDPath& path, const std::vector<WD3DPoint>& points, WDRandom& randomizer) {
    if (path.nodes()->size() == 1 && points.size() == 1)
        path.wetPaintFromPoint(points.front(), points.front(), randomizer);
}

} // namespace

void WDPathLaying::ChunkedDraw::drawDue(WDPath& path) {
    if (path.points_->size() - drawn < StampQuadBuffers::kChunk) return;
    const std::size_t count = path.points_->size() - drawn;
    bounds = bounds.unionIgnoringZero(StampQuadBuffers::shared().draw(
        *path.points_, *path.sizes_, *path.angles_, *path.alphas_, drawn, count, withCentres));
    drawn += count;
    glFlush();
}

gfx::Rect WDPathLaying::ChunkedDraw::finish(WDPath& path) {
    if (!path.points_) return bounds;
    const std::size_t count = path.points_->size() - drawn;
    if (count > 0)
        bounds = bounds.unionIgnoringZero(StampQuadBuffers::shared().draw(
            *path.points_, *path.sizes_, *path.angles_, *path.alphas_, drawn, count, withCentres));
    drawn += count;
    return bounds;
}

gfx::Rect WDPathLaying::drawStamps(WDPath&, const WDStrokePoints& points,
                                   const WDStrokeNumbers& sizes, const WDStrokeNumbers& angles,
                                   const WDStrokeNumbers& alphas, std::size_t count,
                                   bool stampByStamp, bool withCentres) {
    if (count == 0) return {};
    if (!stampByStamp)
        return StampQuadBuffers::shared().draw(points, sizes, angles, alphas, 0, count,
                                               withCentres);
    const auto strip = stampStrip(points, sizes, angles, alphas, 0, count, withCentres);
    if (!strip) return {};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(strip->vertices.size() * sizeof(float)),
                 strip->vertices.data(), GL_STREAM_DRAW);
    setStampVertexAttributes(withCentres);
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
    return WDPathLaying::paintPiece(*this, randomizer, nullptr);
}

gfx::Rect WDPathLaying::paintPiece(WDPath& path, WDRandom& randomizer,
                                   const SoftwareDraw* software) {
    resetStamps(path);
    const auto brush = path.brush();
    if (!brush) return {};
    const auto points = layablePoints(path, path.remainder_);
    if (!points) return {};
    // What GL draws here must land on the stamps the processor holds.
    const auto heldToGL = [&] {
        if (software) SoftwareStamps::shared().flush(software->target);
    };
    if (path.nodes()->size() == 1 && brush->isTapStamps()) {
        heldToGL();
        path.paintStamp(randomizer);
        return path.drawData();
    }
    storeBrushFlattenedPoints(*brush, *points);
    const int32_t type = brush->brushType();
    // The processor takes the plain stamps of every brush but the bristle
    // smear (its own layout) and the dip brush (stamp by stamp).
    if (type == 50 || type == 51) {
        heldToGL();
        software = nullptr;
    }
    // The dip brush draws stamp by stamp once all are laid; every other
    // brush draws while it lays, unless the processor draws the piece.
    const bool chunked = type != 51 && !software;
    ChunkedDraw chunks(type == 50);
    const auto lay = [&](const WD3DPoint& a, const WD3DPoint& b) {
        layRun(path, a, b, randomizer, Kind::Standard, nullptr, chunked ? &chunks : nullptr);
    };
    for (std::size_t i = 0; i + 1 < points->size(); ++i)
        lay(*(*points)[i], *(*points)[i + 1]);
    // A tap without tap stamps still leaves a dot: one stamp at the anchor,
    // laid as the first stamp of a run would be.
    if (path.nodes()->size() == 1 && points->size() == 1) lay(*points->front(), *points->front());
    if (software) {
        const std::size_t count = path.points_->size();
        if (count == 0) return {};
        if (const auto drawn = SoftwareStamps::shared().draw(
                *path.points_, *path.sizes_, *path.angles_, *path.alphas_, count, software->stamp,
                software->target, software->canvasWidth, software->canvasHeight,
                software->targetIsClear, software->hold))
            return *drawn;
        // A stamp the canvas edge would clip: GL draws the piece.
        return path.drawData();
    }
    return chunked ? chunks.finish(path) : path.drawData();
}

namespace {

// The wet lay along the brush's polyline, drawn as it goes (the dip brush's
// stamps once all are laid).
gfx::Rect layWetPass(WDPath& path, const WDBrush& brush, const std::vector<WD3DPoint>& points,
                     WDRandom& randomizer) {
    const bool chunked = brush.brushType() != 51;
    WDPathLaying::ChunkedDraw chunks(brush.brushType() == 50);
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        WDPathLaying::layRun(path, points[i], points[i + 1], randomizer, WDPathLaying::Kind::Wet,
                             nullptr, chunked ? &chunks : nullptr);
    layWetTapStamp(path, points, randomizer);
    return chunked ? chunks.finish(path) : path.drawData();
}

} // namespace

gfx::Rect WDPath::wetPaint(WDRandom& randomizer) {
    WDPathLaying::resetStamps(*this);
    const auto brush = this->brush();
    if (!brush) return {};
    const auto points = brushFlattenedPoints(*brush);
    const gfx::Rect r = layWetPass(*this, *brush, points, randomizer);
    clearBrushFlattenedPoints(*brush);
    return r;
}

gfx::Rect WDPath::wetPaintClear(WDRandom& randomizer, bool clear) {
    WDPathLaying::resetStamps(*this);
    remainder_ = 0;
    const auto brush = this->brush();
    if (!brush) return {};
    const auto points = brushFlattenedPoints(*brush);
    const gfx::Rect r = layWetPass(*this, *brush, points, randomizer);
    if (clear) clearBrushFlattenedPoints(*brush);
    return r;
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
