// Oil and clay strokes: the collected stroke is cut at corners and into
// chunks, and every stretch is drawn as a blend of two exemplar strokes
// stretched along it.

#include "base/UnseededRandom.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "engine/OilMedia.h"
#include "engine/PXOilSegment.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "geometry/WDPath.h"
#include "platform/sys/Log.h"

#include "base/PXData.h"
#include "base/WDColor.h"

#include <algorithm>
#include <cmath>

namespace {

// Returns a random index in 0 to count − 1, for example 0 to 11 for 12 exemplars. A zero or
// negative count gives 0.
int64_t randomExemplar(int64_t count) {
    return count > 0 ? int64_t(unseededRandom() % uint32_t(count)) : 0;
}

} // namespace

// Recomputes where the in and current exemplars start in the flat record table and how many
// records each has. It must run after any change of stroke ID, before oilSegment reads these
// fields.
void WDPainting::updateStroke() {
    if (!oilSegment_ || !pxStrokePointNums_) return;
    auto startOf = [this](int64_t id) {
        int64_t start = 0;
        // For example, with counts {5,7,4} and id 2, the start is 5 + 7 = 12. An id past the end
        // is clamped to 3, which gives the total, 16.
        for (int64_t i = 0; i < std::clamp<int64_t>(id, 0, pxStrokeLineNum_); ++i)
            start += pxStrokePointNums_[i];
        return start;
    };
    auto countOf = [this](int64_t id) {
        // An out-of-range ID counts as 0 records.
        return id >= 0 && id < pxStrokeLineNum_ ? int64_t(pxStrokePointNums_[id]) : 0;
    };
    inStrokeStartLineIndex_ = startOf(oilSegment_->inStrokeID());
    outStrokeStartLineIndex_ = startOf(oilSegment_->curStrokeID());
    inStrokePointCount_ = countOf(oilSegment_->inStrokeID());
    outStrokePointCount_ = countOf(oilSegment_->curStrokeID());
}

// Draws into the live stroke texture when active, and into the oil stroking texture otherwise. The
// framebuffer stays bound and the viewport covers the whole painting when this returns.
void WDPainting::activeOilWithPath(const std::shared_ptr<WDPath>& path, bool active) {
    const GLuint target = active ? activePaintTexture() : oilStrokingTexture();
    // Configured before the target is attached: a change of brush may dry
    // wet paint first, which draws through the framebuffer and unbinds it.
    configureOilBrush(path ? path->brush() : nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, pixelWidth(), pixelHeight());
}

// Entry point for each piece of an oil or clay stroke. It flattens the piece, adds it to the
// collected segment and draws whatever stretches are ready. The returned dirty rect is rounded to
// whole pixels and also stored on the segment.
gfx::Rect WDPainting::oilStroke(const std::shared_ptr<WDPath>& path, WDRandom& randomizer) {
    if (!path) return {};
    if (!oilSegment_) oilSegment_ = std::make_shared<PXOilSegment>();
    if (path->brush()) installOilTables(path->brush()->brushType());
    path->skflatten(randomizer);
    oilSegment_->addPath(path);
    // On the stroke's first piece, both exemplars are the same random one, starting at record 0,
    // and the stroke begins at a corner.
    if (oilSegment_->inStrokeID() < 0) {
        const int64_t id = randomExemplar(pxStrokeLineNum_);
        oilSegment_->setInStrokeID(id);
        oilSegment_->setCurStrokeID(id);
        oilSegment_->setInStrokeStartIdx(0);
        oilSegment_->setCurStrokeStartIdx(0);
        oilSegment_->setInCorner(true);
    }
    if (path->starting()) oilSegment_->setIsStart(true);
    if (path->ending()) oilSegment_->setIsEnd(true);
    const gfx::Rect dirty = oilMove(path).integral();
    oilSegment_->setDirtyRect(dirty);
    return dirty;
}

gfx::Rect WDPainting::oilMove(const std::shared_ptr<WDPath>& path) {
    if (!oilSegment_) return {};
    // A current exemplar chosen here starts at record 3. The hand-over in oilSegment uses the same
    // start.
    if (oilSegment_->inStrokeID() < 0) oilSegment_->setInStrokeID(randomExemplar(pxStrokeLineNum_));
    if (oilSegment_->curStrokeID() < 0) {
        oilSegment_->setCurStrokeID(randomExemplar(pxStrokeLineNum_));
        oilSegment_->setCurStrokeStartIdx(3);
    }
    updateStroke();
    // cut splits the collected path into stretches and calls oilSegment for each one. The second
    // callback refreshes the exemplar fields whenever a stretch changes the stroke IDs.
    return OilMedia::cut(
        *oilSegment_, !PXData::isIphoneTypeSupport(),
        [&](const OilMedia::Stretch& s) {
            return oilSegment(path, s.keycount, s.smoothfrom, s.smoothto, s.transi, s.incorner,
                              s.outcorner, s.active, s.update);
        },
        [this] { updateStroke(); });
}

// Draws smooth points smoothfrom to smoothto as a weighted blend of the in exemplar and the
// current exemplar. For example, a range of 10 to 40 on a path whose last smooth point is 30 is
// clamped to 10 to 30, giving 21 points.
gfx::Rect WDPainting::oilSegment(const std::shared_ptr<WDPath>& piece, int64_t keycount,
                                 int64_t smoothfrom, int64_t smoothto, bool transi, bool incorner,
                                 bool outcorner, bool active, bool update) {
    const auto segmentPath = oilSegment_ ? oilSegment_->path() : nullptr;
    if (!segmentPath || !segmentPath->smoothPoints() || !pxOilStrokeDatas_) return {};
    const int64_t last = int64_t(segmentPath->smoothPoints()->size()) - 1;
    if (smoothto <= smoothfrom) {
        sys::log("segment error!");
        return {};
    }
    smoothto = std::min(smoothto, last);
    // Only a transition stretch blends, and never the stroke's first stretch.
    const bool blending = transi && !oilSegment_->isStart();
    const auto& sp = *segmentPath->smoothPoints();
    WDStrokePoints points(sp.begin() + smoothfrom, sp.begin() + smoothto + 1);
    auto slice = [&](const std::shared_ptr<WDStrokeNumbers>& list) {
        WDStrokeNumbers out;
        for (int64_t s = smoothfrom; s <= smoothto; ++s)
            out.push_back(list && s < int64_t(list->size()) ? (*list)[size_t(s)] : 0.0f);
        return out;
    };
    const WDStrokeNumbers angles = slice(segmentPath->smoothAngles());
    const WDStrokeNumbers alphas = slice(segmentPath->smoothAlphas());
    const WDStrokeNumbers sizes =
        OilMedia::taperedSizes(*segmentPath, smoothfrom, smoothto, incorner, outcorner);
    const int64_t n = int64_t(points.size());

    // Chooses the record spans of the in and current exemplars that are stretched along this
    // stretch.
    auto r = OilMedia::ranges(oilSegment_->inStrokeStartIdx(), keycount, inStrokePointCount_,
                              oilSegment_->curStrokeStartIdx(), outStrokePointCount_, blending);
    // On the stroke's final piece, except during the hand-over pass, clay swaps in a random end
    // stroke. It takes that stroke's end span, shortened by oilEndCrop_.
    if (oilSegment_->isEnd() && !update && oilEndStrokeIDs_ && !oilEndStrokeIDs_->empty()) {
        const auto& ids = *oilEndStrokeIDs_;
        oilSegment_->setCurStrokeID(ids[unseededRandom() % uint32_t(ids.size())]);
        updateStroke();
        std::tie(r.outFrom, r.outTo) = OilMedia::endRange(outStrokePointCount_, oilEndCrop_);
    }

    std::vector<gfx::Point> inL, inS, inR, outL, outS, outR;
    const int64_t inLast = inStrokeStartLineIndex_ + inStrokePointCount_ - 1;
    const int64_t outLast = outStrokeStartLineIndex_ + outStrokePointCount_ - 1;
    // Each point samples the left, spine and right sides (0, 1, 2) of both exemplars at fraction
    // p. For example, n = 5 gives p = 0, 0.25, 0.5, 0.75 and 1.
    for (int64_t i = 0; i < n; ++i) {
        const double p = double(i) / double(n - 1);
        const int64_t a = inStrokeStartLineIndex_ + r.inFrom, b = inStrokeStartLineIndex_ + r.inTo;
        const int64_t c = outStrokeStartLineIndex_ + r.outFrom,
                      d = outStrokeStartLineIndex_ + r.outTo;
        inL.push_back(
            OilMedia::strokePoint(pxOilStrokeDatas_, inStrokeStartLineIndex_, inLast, 0, a, b, p));
        inS.push_back(
            OilMedia::strokePoint(pxOilStrokeDatas_, inStrokeStartLineIndex_, inLast, 1, a, b, p));
        inR.push_back(
            OilMedia::strokePoint(pxOilStrokeDatas_, inStrokeStartLineIndex_, inLast, 2, a, b, p));
        outL.push_back(OilMedia::strokePoint(pxOilStrokeDatas_, outStrokeStartLineIndex_, outLast,
                                             0, c, d, p));
        outS.push_back(OilMedia::strokePoint(pxOilStrokeDatas_, outStrokeStartLineIndex_, outLast,
                                             1, c, d, p));
        outR.push_back(OilMedia::strokePoint(pxOilStrokeDatas_, outStrokeStartLineIndex_, outLast,
                                             2, c, d, p));
    }
    const WDStrokeNumbers inWeights = OilMedia::inWeights(n, blending);
    WDStrokeNumbers outWeights;
    // Each point's two weights add up to 1, so the exemplars' contributions always total one.
    for (float w : inWeights)
        outWeights.push_back(1 - w);

    // Uses the piece's brush when there is a piece, and the collected path's brush otherwise.
    activeOilWithPath(piece ? piece : segmentPath, active);
    const gfx::Rect drawn = segmentPath
                                ->drawOilStroke(points, angles, sizes, alphas, inL, inS, inR, outL,
                                                outS, outR, inWeights, outWeights)
                                .integral();

    // After the first active stretch, both exemplars continue from where this stretch ended.
    if (oilSegment_->isStart() && active) {
        oilSegment_->setInStrokeStartIdx(r.inTo);
        oilSegment_->setCurStrokeStartIdx(r.outTo);
        oilSegment_->setIsStart(false);
    }
    // Hand-over: the current exemplar becomes the in exemplar from r.outTo, and a new random
    // current exemplar starts at record 3.
    if (update) {
        oilSegment_->setInStrokeStartIdx(r.outTo);
        oilSegment_->setInStrokeID(oilSegment_->curStrokeID());
        oilSegment_->setCurStrokeID(randomExemplar(pxStrokeLineNum_));
        oilSegment_->setCurStrokeStartIdx(3);
        updateStroke();
    }
    return drawn;
}

namespace {

// A stroke of the oil smudge is open from its starting piece to its ending
// one, across paintings, as the brush itself is.
bool oilSmudgeOpen = false;

// Axis-aligned bounds of four points. For example, (0,0), (2,1), (1,3) and (−1,2) give origin
// (−1,0) and size 3 × 3.
gfx::Rect boundsOf(const std::array<gfx::Point, 4>& corners) {
    double minX = corners[0].x, minY = corners[0].y, maxX = minX, maxY = minY;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x), minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x), maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Uploads one quad as four interleaved vertices of 6 floats each: position, texcoord and the
// previous position. These are vertex attributes 0, 1 and 2 at byte offsets 0, 8 and 16 with a
// stride of 24. The array and buffer are made and deleted for each quad.
void drawSmudgeQuad(const std::array<gfx::Point, 4>& corners,
                    const std::array<gfx::Point, 4>& previous) {
    // The strip order (0,0), (1,0), (0,1), (1,1) makes corners[i] line up with these texcoords.
    static constexpr float kTexcoords[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    float vertices[24];
    for (size_t i = 0; i < 4; ++i) {
        float* v = vertices + i * 6;
        v[0] = float(corners[i].x);
        v[1] = float(corners[i].y);
        v[2] = kTexcoords[i][0];
        v[3] = kTexcoords[i][1];
        v[4] = float(previous[i].x);
        v[5] = float(previous[i].y);
    }
    GLuint array = 0, buffer = 0;
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(a * 2 * sizeof(float)));
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &array);
}

} // namespace

// Smears paint along the flattened points. Each point becomes a turned square, which is drawn in
// two passes from the previous square's position. The smear carries across calls while a stroke is
// open. The consumed point lists are cleared, so later calls see only new points. The bool
// argument is ignored.
gfx::Rect WDPainting::smudgeOilPaint(const std::shared_ptr<WDPath>& path, WDRandom& randomizer,
                                     bool) {
    if (!path) return {};
    path->kflatten(randomizer);
    if (path->starting()) oilSmudgeOpen = true;
    const auto brush = path->brush();
    const auto& points = path->kpoints();
    const auto& sizes = path->ksizes();
    const auto& angles = path->kangles();
    gfx::Rect dirty;
    if (brush && points && sizes && angles) {
        makeContextCurrent();
        const GLuint mask = maskPaintTexture(), active = activePaintTexture();
        const GLuint scratch = editScratchTexture();
        // The shortest of the three lists sets how many points are drawn.
        const size_t count = std::min({points->size(), sizes->size(), angles->size()});
        std::array<gfx::Point, 4> previous{};
        for (size_t j = 0; j < count; ++j) {
            // A null point entry is read as the origin.
            const gfx::Point p = (*points)[j] ? *(*points)[j] : gfx::Point{};
            const double size = (*sizes)[j];
            const auto corners = OilMedia::turnedSquare(p, size, (*angles)[j]);
            // The first point of a continuing stroke starts from its own square. A fresh stroke
            // starts from all-zero corners.
            if (j == 0) previous = oilSmudgeOpen ? corners : std::array<gfx::Point, 4>{};
            const gfx::Rect square = boundsOf(corners);
            // Paint from no place (no stroke open) is read at the origin.
            gfx::Rect from = boundsOf(previous);
            // Kept to at least 1 × 1, so a collapsed previous square still gives an area to read.
            from.size = {std::max(from.size.width, 1.0), std::max(from.size.height, 1.0)};
            // Pass one carries paint in the mask texture, pass two lays it
            // in the live stroke; each reads the texture it draws into.
            for (const auto& [target, second] : {std::pair{mask, false}, std::pair{active, true}}) {
                glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target,
                                       0);
                // The program samples the target where the quad lies and
                // where the paint comes from: those squares are copied to the
                // scratch texture, in place, and read from there.
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, scratch);
                for (const gfx::Rect& read : {square, from}) {
                    const auto c = wdgl::clippedIntegralRect(read, pixelWidth(), pixelHeight());
                    if (!c.isEmpty())
                        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, c.x, c.y, c.x, c.y, c.width,
                                            c.height);
                }
                // Each pass gets its own mode from the brush and its own fixed opacity set.
                configureSmudgeOilBrush(brush, second,
                                        second ? brush->oilMode1() : brush->oilMode0(),
                                        second ? *WDColor::colorWithRed(0.3f, 0.93f, 0, 0)
                                               : *WDColor::colorWithRed(0.1f, 0.9f, 0, 0));
                // Replaces the unit that holds the texture being drawn into with the scratch copy.
                // In pass one that is the mask on unit 2, and in pass two the live stroke on unit
                // 1.
                wdgl::bindTexture(second ? 1 : 2, scratch);
                glViewport(0, 0, pixelWidth(), pixelHeight());
                drawSmudgeQuad(corners, previous);
            }
            // The dirty rect is the union of every square, each rounded to whole pixels.
            dirty = j == 0 ? square.integral() : dirty.unionWith(square.integral());
            previous = corners;
        }
        // Restored once, after all passes, for the over-blending brushes.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    for (const auto& list : {path->ksizes(), path->kangles(), path->kalphas()})
        if (list) list->clear();
    if (path->kpoints()) path->kpoints()->clear();
    // The open state outlives this call until the piece marked as ending arrives.
    if (path->ending()) oilSmudgeOpen = false;
    return dirty;
}

// Adds a pen piece to the collected segment and paints the tapered result. With `clear` set, or
// when no segment exists, a new segment starts. A collected path with no sizes paints nothing.
gfx::Rect WDPainting::penPaint(const std::shared_ptr<WDPath>& path, WDRandom& randomizer,
                               bool clear) {
    if (!path) return {};
    if (clear || !oilSegment_) oilSegment_ = std::make_shared<PXOilSegment>();
    path->kflatten(randomizer);
    oilSegment_->addPath(path);
    if (path->starting()) oilSegment_->setIsStart(true);
    if (path->ending()) oilSegment_->setIsEnd(true);
    const auto& collected = oilSegment_->path();
    if (!collected || !collected->ksizes() || collected->ksizes()->empty()) return {};
    const auto brush = collected->brush();
    // The weight is 0 when the brush or its weight property is missing.
    const double weight = brush && brush->weight() ? brush->weight()->value() : 0;
    bool isStart = oilSegment_->isStart(), isEnd = oilSegment_->isEnd();
    // penTaper may change the start and end flags through its references. They are written back so
    // the next piece sees them.
    const int64_t count = OilMedia::penTaper(*collected->ksizes(), weight, isStart, isEnd);
    oilSegment_->setIsStart(isStart);
    oilSegment_->setIsEnd(isEnd);
    return count > 0 ? collected->kPaint(int32_t(count)) : gfx::Rect{};
}
