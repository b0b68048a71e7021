// The grain pencil's tapered pieces drawn stamp by stamp, and the stamp list
// the smudge asks for.

#include "engine/StampVertices.h"
#include "engine/WDPathLaying.h"
#include "engine/WDShader.h"

#include "brush/WDBrush.h"
#include "brush/WDRandom.h"

#include <GLES3/gl3.h>

#include <cmath>

// Returns the union of the drawn stamps' bounds, or a default rect when there is no brush or
// layablePoints yields nothing, even for a single node.
gfx::Rect WDPath::paintGrainPencil(WDRandom& randomizer, const WDShader& shader,
                                   gfx::Size paintSize) {
    WDPathLaying::resetStamps(*this);
    const auto brush = this->brush();
    if (!brush) return {};
    const auto points = WDPathLaying::layablePoints(*this, remainder_);
    if (!points) return {};
    // A single node is drawn as one stamp; otherwise stamps are laid segment by segment between
    // consecutive points.
    if (nodes()->size() == 1) {
        paintStamp(randomizer);
    } else {
        if (brush->isWetBrush()) storeBrushFlattenedPoints(*brush, *points);
        // On the ending piece the tail tapers: its length is the shorter of the straight
        // first-to-last distance and 0.7·weight + 50·average pressure, ending at the last point.
        // Example: weight 20 and average pressure 0.4 give 34; with first and last 25 apart the
        // taper is 25.
        if (ending_ && !points->empty()) {
            float pressure = 0;
            for (const auto& point : *points)
                pressure += point->z();
            pressure /= float(points->size());
            weight0_ = 0;
            const WD3DPoint& first = *points->front();
            const WD3DPoint& last = *points->back();
            const float weight = brush->weight() ? brush->weight()->value() : 0.0f;
            const WDPathLaying::Taper taper{
                std::min(first.distance2d(last), 0.7f * weight + 50 * pressure), last};
            for (std::size_t i = 0; i + 1 < points->size(); ++i)
                endPaintFromPoint(*(*points)[i], *(*points)[i + 1], randomizer, taper.length,
                                  taper.end);
        } else {
            for (std::size_t i = 0; i + 1 < points->size(); ++i)
                paintFromPoint(*(*points)[i], *(*points)[i + 1], randomizer);
        }
    }
    return drawGrainPencilDataWithShader(shader, paintSize);
}

// Every segment of the ending piece is laid with the same taper length and end point.
void WDPath::endPaintFromPoint(const WD3DPoint& a, const WD3DPoint& b, WDRandom& randomizer,
                               float dist, const WD3DPoint& lastPoint) {
    const WDPathLaying::Taper taper{dist, lastPoint};
    WDPathLaying::layRun(*this, a, b, randomizer, WDPathLaying::Kind::Taper, &taper);
}

// The caller must have made the shader's program current: glUniform writes to the program in use,
// and nothing here calls use().
gfx::Rect WDPath::drawGrainPencilDataWithShader(const WDShader& shader, gfx::Size size) {
    if (!points_ || points_->empty()) return {};
    // The four lists are read in step, so only as many stamps as the shortest list holds are
    // drawn.
    const std::size_t count =
        std::min({points_->size(), sizes_->size(), angles_->size(), alphas_->size()});
    // Two triangles sharing vertices 1 and 2 cover the quad's four corners.
    static constexpr GLushort kIndices[6] = {0, 1, 2, 1, 2, 3};
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    // Room for four vertices of five floats each: two for attribute 0, two for attribute 1 at
    // offset 2, one for attribute 2 at offset 4; refilled for every stamp.
    glBufferData(GL_ARRAY_BUFFER, 20 * sizeof(float), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    constexpr GLsizei stride = 5 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    const auto msize = GLint(shader.locationForUniform("msize"));
    const auto pos = GLint(shader.locationForUniform("pos"));
    const auto angle = GLint(shader.locationForUniform("angle"));
    gfx::Rect bounds;
    // One draw per stamp: the quad's vertices overwrite the buffer, and the uniforms give the
    // stamp size as a fraction of the canvas, the centre in stamp-size units and the angle.
    // Example: side 40 on an 800×600 canvas gives msize (0.05, 0.0667); centre (200,120) gives pos
    // (5, 3).
    for (std::size_t i = 0; i < count; ++i) {
        const gfx::Point centre = (*points_)[i] ? *(*points_)[i] : gfx::Point{};
        const float side = (*sizes_)[i];
        const StampQuad quad = stampQuad(centre, side, (*angles_)[i]);
        // bounds starts as a default rect and is grown by each quad through unionIgnoringZero.
        bounds = bounds.unionIgnoringZero(quad.bounds);
        glUniform2f(msize, float(side / size.width), float(side / size.height));
        glUniform2f(pos, float(centre.x / side), float(centre.y / side));
        glUniform1f(angle, (*angles_)[i]);
        const auto vertices = stampVertices(quad, (*alphas_)[i]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices.data());
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    return bounds;
}

// Lays the stamps as the non-ending grain pencil would, without taper or wet-brush storing, and
// hands back copies of the laid lists instead of drawing them.
void WDPath::getPathInfo(WDRandom& randomizer, std::vector<gfx::Point>& outPoints,
                         WDStrokeNumbers& outSizes, WDStrokeNumbers& outAlphas,
                         WDStrokeNumbers& outAngles) {
    outPoints.clear();
    outSizes.clear();
    outAlphas.clear();
    outAngles.clear();
    WDPathLaying::resetStamps(*this);
    // A single node yields just its anchor point, with the three number lists left empty.
    if (nodes()->size() == 1) {
        if (const auto node = firstNode(); node && node->anchorPoint())
            outPoints.push_back(node->anchorPoint()->CGPoint());
        return;
    }
    const auto points = WDPathLaying::layablePoints(*this, remainder_);
    // When layablePoints gives nothing, all four outputs stay empty.
    if (!points) return;
    for (std::size_t i = 0; i + 1 < points->size(); ++i)
        paintFromPoint(*(*points)[i], *(*points)[i + 1], randomizer);
    for (const auto& point : *points_)
        outPoints.push_back(point ? *point : gfx::Point{});
    outSizes = *sizes_;
    outAlphas = *alphas_;
    outAngles = *angles_;
}
