// Key and smooth stamp buffers for the oil, clay and pen media: filling
// them, drawing and consuming their heads, and the oil ribbon.

#include "engine/StampVertices.h"
#include "engine/WDPathLaying.h"

#include "base/UnseededRandom.h"
#include "brush/WDBrush.h"
#include "brush/WDRandom.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Removes the first n entries, clamped to the size; with 3 entries and n = 5 all 3 go. A null list
// is ignored.
template <typename List> void dropFront(const std::shared_ptr<List>& list, std::size_t n) {
    if (!list) return;
    list->erase(list->begin(), list->begin() + std::ptrdiff_t(std::min(n, list->size())));
}

} // namespace

void WDPath::kpaintFromPoint(const WD3DPoint& a, const WD3DPoint& b, WDRandom& randomizer) {
    // The end pressure comes from b's z before the run is laid.
    endPressure_ = b.z();
    WDPathLaying::layRun(*this, a, b, randomizer, WDPathLaying::Kind::Unit);
}

void WDPath::klpaintFromPoint(const WD3DPoint& a, const WD3DPoint& b, WDRandom& randomizer) {
    endPressure_ = b.z();
    WDPathLaying::layRun(*this, a, b, randomizer, WDPathLaying::Kind::Dry);
}

namespace {

// The stamp lists become the key buffer; the path lays into new lists next.
void adoptStampsAsKeys(WDPath& path) {
    // The key lists take over the current stamp lists; the callers then reset the stamp handles,
    // so later laying starts new lists instead of appending to the keys.
    path.setKpoints(path.stampPoints());
    path.setKangles(path.stampAngles());
    path.setKsizes(path.stampSizes());
    path.setKalphas(path.stampAlphas());
}

} // namespace

void WDPath::skflatten(WDRandom& randomizer) {
    // Once keys exist this is a no-op, unlike kflatten, which always rebuilds.
    if (kpoints_) return;
    WDPathLaying::resetStamps(*this);
    WDPathLaying::resetSmooth(*this);
    kstep_ = 0;
    sstep_ = 0;
    // A single node lays one short dab through the anchor. With W = 10: h = 5; k1 % 100 = 40 makes
    // h = 7 and e = 3.5, so the run is 7 long, centred on the anchor at angle phi, with pressure 1
    // at both ends.
    if (nodes()->size() == 1) {
        const auto anchor = firstNode()->anchorPoint();
        const float W = WDPathLaying::fullWeight(*this);
        float h = std::max(W, 1.0f) / 2;
        const uint32_t k1 = unseededRandom();
        const uint32_t k2 = unseededRandom();
        h = h + h * float(k1 % 100) / 100;
        // phi falls in [-π, π) in steps of 0.02π.
        const double phi = double(k2 % 100) / 100 * 2 * kPi - kPi;
        const double e = h / 2.0;
        const WD3DPoint a(float(anchor->x() - e * std::cos(phi)),
                          float(anchor->y() - e * std::sin(phi)), 1);
        const WD3DPoint b(float(anchor->x() + e * std::cos(phi)),
                          float(anchor->y() + e * std::sin(phi)), 1);
        kpaintFromPoint(a, b, randomizer);
        // The dab always ends on a key stamp.
        if (kstep_ != 0 && !smoothPoints_->empty()) {
            points_->push_back(smoothPoints_->back());
            sizes_->push_back(smoothSizes_->back());
            angles_->push_back(smoothAngles_->back());
            alphas_->push_back(smoothAlphas_->back());
        }
    } else if (const auto points = WDPathLaying::layablePoints(*this, remainder_)) {
        // Runs go between consecutive points; fewer than two points lay nothing.
        for (std::size_t i = 0; i + 1 < points->size(); ++i)
            kpaintFromPoint(*(*points)[i], *(*points)[i + 1], randomizer);
    }
    adoptStampsAsKeys(*this);
    points_.reset();
    sizes_.reset();
    angles_.reset();
    alphas_.reset();
}

void WDPath::kflatten(WDRandom& randomizer) {
    // The keys are dropped first, so each call rebuilds the buffers from the nodes.
    kpoints_.reset();
    ksizes_.reset();
    kangles_.reset();
    kalphas_.reset();
    WDPathLaying::resetStamps(*this);
    WDPathLaying::resetSmooth(*this);
    kstep_ = 0;
    sstep_ = 0;
    const auto brush = this->brush();
    if (nodes()->size() == 1 && brush) {
        const gfx::Point P = firstNode()->anchorPoint()->CGPoint();
        const float W = WDPathLaying::fullWeight(*this);
        // phi is one of six values from 0 to 5/6 radian, never a full turn.
        const double phi = double(unseededRandom() % 6) / 6;
        const float t = 0.6f * W;
        const float intensity = brush->intensity() ? brush->intensity()->value() : 0.0f;
        const float angle = brush->angle() ? brush->angle()->value() : 0.0f;
        // Ten stamps of size t = 0.6W are scattered from the anchor along phi by up to t; with W =
        // 20, t = 12. Each stamp's angle is a random full turn plus the brush angle in radians,
        // and its alpha is half the intensity, or 0.005 when the intensity is 0.01 or below.
        for (int i = 0; i < 10; ++i) {
            const float r = randomizer.nextFloat();
            const uint32_t k1 = unseededRandom();
            const uint32_t k2 = unseededRandom();
            const gfx::Point centre{P.x + t * std::cos(phi) * double(k1 % 1000) / 1000,
                                    P.y + t * std::sin(phi) * double(k2 % 1000) / 1000};
            WDPathLaying::appendStamp(*this, centre, t,
                                      float(2 * kPi) * r + float(angle * kPi / 180),
                                      intensity > 0.01f ? intensity * 0.5f : 0.005f);
        }
    } else if (const auto points = WDPathLaying::layablePoints(*this, remainder_)) {
        for (std::size_t i = 0; i + 1 < points->size(); ++i)
            klpaintFromPoint(*(*points)[i], *(*points)[i + 1], randomizer);
    }
    adoptStampsAsKeys(*this);
    points_.reset();
    sizes_.reset();
    angles_.reset();
    alphas_.reset();
}

void WDPath::mflatten(WDRandom& randomizer) {
    if (kpoints_) return;
    WDPathLaying::resetStamps(*this);
    WDPathLaying::resetSmooth(*this);
    kstep_ = 0;
    sstep_ = 0;
    const auto brush = this->brush();
    if (nodes()->size() == 1 && brush) {
        const float intensity = brush->intensity() ? brush->intensity()->value() : 0.0f;
        // One stamp at full weight and angle 0, with its alpha raised to at least 0.01.
        WDPathLaying::appendStamp(*this, firstNode()->anchorPoint()->CGPoint(),
                                  WDPathLaying::fullWeight(*this), 0, std::max(intensity, 0.01f));
    } else if (const auto points = WDPathLaying::layablePoints(*this, remainder_)) {
        for (std::size_t i = 0; i + 1 < points->size(); ++i)
            klpaintFromPoint(*(*points)[i], *(*points)[i + 1], randomizer);
    }
    adoptStampsAsKeys(*this);
    points_.reset();
    sizes_.reset();
    angles_.reset();
    alphas_.reset();
}

gfx::Rect WDPath::kPaint(int32_t n) {
    // Returns an empty rect when n is not positive or any key list is missing.
    if (n <= 0 || !kpoints_ || !ksizes_ || !kangles_ || !kalphas_) return {};
    const std::size_t available =
        std::min({kpoints_->size(), ksizes_->size(), kangles_->size(), kalphas_->size()});
    // Limited by the shortest list: with n = 8 and sizes 5, 5, 4, 5, four stamps are drawn and
    // dropped from each list, so one stays in the longer lists.
    const std::size_t count = std::min(std::size_t(n), available);
    if (count == 0) return {};
    const auto brush = this->brush();
    // Brush types 50 and 51 have their stamps drawn one by one.
    const bool oneByOne = brush && (brush->brushType() == 51 || brush->brushType() == 50);
    const gfx::Rect rect = WDPathLaying::drawStamps(*this, *kpoints_, *ksizes_, *kangles_,
                                                    *kalphas_, count, oneByOne, false);
    dropFront(kpoints_, count);
    dropFront(kangles_, count);
    dropFront(ksizes_, count);
    dropFront(kalphas_, count);
    return rect;
}

gfx::Rect WDPath::smoothPaint(int32_t n) {
    if (n <= 0 || !smoothPoints_ || !smoothSizes_ || !smoothAngles_ || !smoothAlphas_) return {};
    const std::size_t available = std::min({smoothPoints_->size(), smoothSizes_->size(),
                                            smoothAngles_->size(), smoothAlphas_->size()});
    const std::size_t count = std::min(std::size_t(n), available);
    if (count == 0) return {};
    const auto brush = this->brush();
    const bool oneByOne = brush && (brush->brushType() == 51 || brush->brushType() == 50);
    const gfx::Rect rect =
        WDPathLaying::drawStamps(*this, *smoothPoints_, *smoothSizes_, *smoothAngles_,
                                 *smoothAlphas_, count, oneByOne, false);
    dropFront(smoothPoints_, count);
    dropFront(smoothAngles_, count);
    dropFront(smoothSizes_, count);
    dropFront(smoothAlphas_, count);
    // Pressures are dropped in step with the stamps to keep the lists aligned; a null list is
    // skipped.
    dropFront(smoothPressures_, count);
    return rect;
}

gfx::Rect WDPath::drawOilStroke(const WDStrokePoints& points, const WDStrokeNumbers& angles,
                                const WDStrokeNumbers& sizes, const WDStrokeNumbers& alphas,
                                const std::vector<gfx::Point>& inleft,
                                const std::vector<gfx::Point>& inspine,
                                const std::vector<gfx::Point>& inright,
                                const std::vector<gfx::Point>& outleft,
                                const std::vector<gfx::Point>& outspine,
                                const std::vector<gfx::Point>& outright,
                                const WDStrokeNumbers& inalpha, const WDStrokeNumbers& outalpha) {
    const auto ribbon = oilRibbon(points, angles, sizes, alphas, inleft, inspine, inright, outleft,
                                  outspine, outright, inalpha, outalpha);
    // An empty ribbon makes no buffer and returns an empty rect.
    if (!ribbon || ribbon->stampCount == 0) return {};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ribbon->vertices.size() * sizeof(float)),
                 ribbon->vertices.data(), GL_STREAM_DRAW);
    // Each vertex is 10 floats: a 2-float position, then two 4-float attributes at offsets 2 and
    // 6.
    constexpr GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    // The ribbon gives four vertices per stamp, drawn as one strip.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(4 * ribbon->stampCount));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The buffer lives for this draw only; the vertex attribute arrays stay enabled afterwards.
    glDeleteBuffers(1, &buffer);
    return ribbon->bounds;
}
