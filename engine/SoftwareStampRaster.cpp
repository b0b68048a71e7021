/*
 * Rasterises one stamp quad into RGBA canvas bytes the way the software GL renderer would, so its
 * results match byte for byte. Corners are projected to window coordinates and snapped to 1/256
 * pixel. The quad is split into two triangles, each with s and t attribute planes, and a mip level
 * and weight are chosen from the planes' derivatives. The alpha mask is filtered bilinearly or
 * trilinearly, mapped through a per-stamp byte table and blended with source-over tables or
 * arithmetic. draw handles any quad, drawing turned triangles pixel by pixel and unturned ones
 * from per-column and per-row taps; plan and drawPlan cover upright quads with taps worked out
 * once. Thread-local caches carry the source table and tap vectors from stamp to stamp.
 */
#include "engine/SoftwareStampRaster.h"

#include "engine/SoftwareStampRows.h"
#include "engine/TrianglePlanes.h"
#include "engine/WideLanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

// Vertex positions are snapped to 1/256 of a pixel, pixel centres at whole
// numbers (the half-pixel offset taken off first).
constexpr int kSubpixelBits = 8;
// 256 subpixels per pixel, so a snapped coordinate of 1.5 pixels is stored as 384.
constexpr int64_t kSubpixels = int64_t(1) << kSubpixelBits;

// An attribute at a pixel centre, as the renderer interpolates it.
inline float interpolate(float a0, float dadx, float dady, int x, int y) {
    // The x term is fused onto a0 first and the y term second, each rounded once; changing the
    // order can change the last bit and so the filtered byte.
    return std::fma(dady, float(y), std::fma(dadx, float(x), a0));
}

// Rounds to the nearest whole number, ties to even, as std::lrint does in
// the default rounding mode (without a call).
inline int64_t nearestInteger(double x) {
#if defined(__SSE2__) && defined(__x86_64__)
    // The conversion follows the MXCSR rounding mode, which by default rounds half to even: 2.5
    // gives 2 and 3.5 gives 4.
    return _mm_cvtsd_si64(_mm_set_sd(x));
#else
    return std::lrint(x);
#endif
}

// Floors instead of truncating toward zero: a = −7, b = 2 gives −((7 + 1) / 2) = −4 = ⌊−3.5⌋,
// where plain division would give −3.
int64_t floorDiv(int64_t a, int64_t b) { // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The per-column and per-row taps (see stampTaps) of a stamp drawn
// unturned, kept per thread between stamps.
struct AxisTaps {
    // Indexed by level: [0] is the finer mip level, and [1] is the next level, used only when
    // sampling is trilinear.
    std::vector<uint32_t> columns[2];
    std::vector<uint32_t> rows[2];
};

// A tap packs the first texel's index in its low 16 bits and the weight toward the following texel
// in its high 16 bits; pair[1] must be the adjacent texel.
inline int lerpPair(const uint8_t* pair, uint32_t tap) {
    const int weight = int(tap >> 16);
    return lerp8(pair[0], pair[1], weight);
}

// The filtered texel of a level at a column and row tap.
inline int filtered(const uint8_t* level, int width, uint32_t column, uint32_t row) {
    // The low halves of the taps select the texel; a + width is the row below, and the two
    // horizontal results are blended by the row tap's weight.
    const uint8_t* a = level + size_t(row & 0xffff) * size_t(width) + (column & 0xffff);
    return lerp8(lerpPair(a, column), lerpPair(a + width, column), int(row >> 16));
}

} // namespace

// Sets arithmetic only when both tables equal source-over computed with multiply8: colour d·(255 −
// s)/255 and alpha min(255, s + that). One mismatch clears the flag, and both loops then stop.
void StampBlendTables::recognise() {
    arithmetic = true;
    for (int d = 0; d < 256 && arithmetic; ++d)
        for (int s = 0; s < 256; ++s) {
            const int rest = multiply8(d, 255 - s);
            if (colour[size_t(d) * 256 + size_t(s)] != rest ||
                alpha[size_t(d) * 256 + size_t(s)] != std::min(255, s + rest)) {
                arithmetic = false;
                break;
            }
        }
}

SoftwareStampRaster::SoftwareStampRaster(int canvasWidth, int canvasHeight,
                                         const StampMipLevels& mips, const StampBlendTables& blend)
    : width_(canvasWidth), height_(canvasHeight), mips_(mips), blend_(blend) {
    // The painting's projection: left 0, right width, bottom 0, top height.
    m0_ = 2.0f / float(canvasWidth);
    // The orthographic translation −(right + left)/(right − left) with left 0 and right width,
    // computed as the float quotient.
    m12_ = -float(canvasWidth) / float(canvasWidth);
    m5_ = 2.0f / float(canvasHeight);
    m13_ = -float(canvasHeight) / float(canvasHeight);
    // Window x is ndc·half + half, so canvas x = 0 maps through ndc −1 to window 0, and x = width
    // maps to window width.
    halfWidth_ = float(canvasWidth) / 2;
    halfHeight_ = float(canvasHeight) / 2;
    // The program reads an alpha byte as a float with 11 significant bits,
    // the rest cut off.
    for (int k = 0; k < 256; ++k)
        texel_[size_t(k)] = stampTexel(k);
    // True when column 0 of both tables (source 0) leaves every destination byte as it was, which
    // lets blend skip pixels whose source is 0.
    zeroKeeps_ = true;
    for (size_t d = 0; d < 256; ++d)
        zeroKeeps_ = zeroKeeps_ && blend.alpha[d * 256] == d && blend.colour[d * 256] == d;
}

// Inlined where the processor has a fused multiply-add, so that it is one
// instruction there rather than a call.
#define STAMP_INLINE [[gnu::always_inline]] inline

// Evaluated in the same order as the renderer's vertex transform and viewport mapping, with the
// viewport step fused.
STAMP_INLINE float SoftwareStampRaster::windowX(float x) const {
    const float ndc = x * m0_ + m12_;
    return std::fma(ndc, halfWidth_, halfWidth_);
}

STAMP_INLINE float SoftwareStampRaster::windowY(float y) const {
    const float ndc = y * m5_ + m13_;
    return std::fma(ndc, halfHeight_, halfHeight_);
}

STAMP_INLINE void SoftwareStampRaster::cornersOf(const Quad& quad, Corners& c) const {
    for (int v = 0; v < 4; ++v) {
        // Each vertex has five floats: x and y at offsets 0 and 1, s and t at 2 and 3. Subtracting
        // half a pixel puts pixel centres at whole numbers.
        c.x[v] = windowX(quad[size_t(v) * 5]) - 0.5f;
        c.y[v] = windowY(quad[size_t(v) * 5 + 1]) - 0.5f;
        // Snapped to 1/256 pixel: a window x of 10.3 gives 2636.8, which rounds to 2637.
        c.fx[v] = nearestInteger(double(c.x[v]) * double(kSubpixels));
        c.fy[v] = nearestInteger(double(c.y[v]) * double(kSubpixels));
    }
}

STAMP_INLINE void SoftwareStampRaster::trianglesOf(const Quad& quad, const Corners& c,
                                                   Triangle (&tris)[2], bool (&present)[2]) const {
    // The two triangles share the diagonal from corner 1 to corner 2.
    static constexpr int kTriangles[2][3] = {{0, 1, 2}, {2, 1, 3}};
    const float(&X)[4] = c.x;
    const float(&Y)[4] = c.y;
    for (int i = 0; i < 2; ++i) {
        Triangle& tri = tris[i];
        const int a = kTriangles[i][0], b = kTriangles[i][1], cc = kTriangles[i][2];
        // Twice the signed area in subpixel units. Zero means the snapped triangle is degenerate,
        // so it is marked absent and never drawn.
        const int64_t area =
            (c.fx[a] - c.fx[b]) * (c.fy[cc] - c.fy[a]) - (c.fx[cc] - c.fx[a]) * (c.fy[a] - c.fy[b]);
        present[i] = area != 0;
        if (!present[i]) continue;
        // Counter-clockwise in these coordinates.
        const int order[3] = {a, area > 0 ? cc : b, area > 0 ? b : cc};
        for (int k = 0; k < 3; ++k) {
            tri.x[k] = c.fx[order[k]];
            tri.y[k] = c.fy[order[k]];
        }
        // The attribute planes, from the unsnapped positions of the
        // triangle's own vertex order.
        const TrianglePlanes planes(X[a], Y[a], X[b], Y[b], X[cc], Y[cc]);
        const auto plane = [&](int offset) {
            return planes.through<Plane>(quad[size_t(a) * 5 + size_t(offset)],
                                         quad[size_t(b) * 5 + size_t(offset)],
                                         quad[size_t(cc) * 5 + size_t(offset)]);
        };
        tri.s = plane(2);
        tri.t = plane(3);
    }
}

// A corner outside [0, width] × [0, height] in canvas coordinates, or a NaN one (which fails every
// comparison), counts as needing clipping.
bool SoftwareStampRaster::needsClipping(const Quad& quad) const {
    for (int v = 0; v < 4; ++v) {
        const float x = quad[size_t(v) * 5], y = quad[size_t(v) * 5 + 1];
        if (!(x >= 0 && x <= float(width_) && y >= 0 && y <= float(height_))) return true;
    }
    return false;
}

// Rows the quad could touch, widened by one on each side and clamped to the canvas: window y from
// 3.2 to 7.8 gives rows 3 through 8.
void SoftwareStampRaster::rowSpan(const Quad& quad, int& first, int& last) const {
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    for (int v = 0; v < 4; ++v) {
        const float y = windowY(quad[size_t(v) * 5 + 1]) - 0.5f;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    first = std::max(0, int(std::ceil(low)) - 1);
    last = std::min(height_ - 1, int(std::floor(high)) + 1);
}

void SoftwareStampRaster::columnSpan(const Quad& quad, int& first, int& last) const {
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    for (int v = 0; v < 4; ++v) {
        const float x = windowX(quad[size_t(v) * 5]) - 0.5f;
        low = std::min(low, x);
        high = std::max(high, x);
    }
    first = std::max(0, int(std::ceil(low)) - 1);
    last = std::min(width_ - 1, int(std::floor(high)) + 1);
}

// One mip level sampled at (s, t): stampTapOf gives the texel pair and weight for each axis, two
// rows are blended across and then down.
int SoftwareStampRaster::bilinear(int level, float s, float t) const {
    const auto& L = mips_.levels[size_t(level)];
    const StampTap x = stampTapOf(s, L.width), y = stampTapOf(t, L.height);
    const uint8_t* rowA = L.alpha.data() + size_t(y.a) * size_t(L.width);
    const uint8_t* rowB = L.alpha.data() + size_t(y.b) * size_t(L.width);
    const int top = lerp8(rowA[x.a], rowA[x.b], x.weight);
    const int bottom = lerp8(rowB[x.a], rowB[x.b], x.weight);
    return lerp8(top, bottom, y.weight);
}

// lod = log2(ρ²)/2 = log2 ρ. Zero, negative or NaN keeps level 0 bilinear (weight −1), at or past
// the last level clamps to it, and otherwise the fraction becomes a weight of 0..255: ρ² = 8 gives
// lod 1.5, level 1, weight 128.
SoftwareStampRaster::Detail SoftwareStampRaster::detailOf(float rho2) const {
    const float lod = stampLog2(rho2) * 0.5f;
    const int last = int(mips_.levels.size()) - 1;
    if (!(lod > 0)) return {0, -1};
    const float whole = std::floor(lod);
    if (int(whole) >= last) return {last, -1};
    return {int(whole), int((lod - whole) * 256.0f)};
}

SoftwareStampRaster::Detail SoftwareStampRaster::quadDetail(const Triangle& tri, int x,
                                                            int y) const {
    // From the differences of the coordinates across the 2 × 2 quad.
    const int qx = x & ~1, qy = y & ~1;
    const auto at = [&](const Plane& p, int px, int py) {
        return interpolate(p.a0, p.dadx, p.dady, px, py);
    };
    const float s00 = at(tri.s, qx, qy), s10 = at(tri.s, qx + 1, qy), s01 = at(tri.s, qx, qy + 1);
    const float t00 = at(tri.t, qx, qy), t10 = at(tri.t, qx + 1, qy), t01 = at(tri.t, qx, qy + 1);
    const float w0 = float(mips_.levels[0].width), h0 = float(mips_.levels[0].height);
    // Scaled by level 0's size to give texels per pixel.
    const float dsdx = (s10 - s00) * w0, dtdx = (t10 - t00) * h0;
    const float dsdy = (s01 - s00) * w0, dtdy = (t01 - t00) * h0;
    return detailOf(std::max(dsdx * dsdx + dtdx * dtdx, dsdy * dsdy + dtdy * dtdy));
}

inline void SoftwareStampRaster::blend(uint8_t* pixel, uint8_t source) const {
    // With zeroKeeps_, a source of 0 would write each byte back unchanged.
    if (source == 0 && zeroKeeps_) return;
    if (blend_.arithmetic) {
        blendStampPixel(pixel, source);
        return;
    }
    const size_t column = source;
    pixel[3] = blend_.alpha[size_t(pixel[3]) * 256 + column];
    // colour[column] is the entry for destination 0 at this source; when it is 0, zero colour
    // bytes stay zero, so the three lookups are skipped.
    if ((pixel[0] | pixel[1] | pixel[2]) == 0 && blend_.colour[column] == 0) return;
    pixel[0] = blend_.colour[size_t(pixel[0]) * 256 + column];
    pixel[1] = blend_.colour[size_t(pixel[1]) * 256 + column];
    pixel[2] = blend_.colour[size_t(pixel[2]) * 256 + column];
}

namespace {

// The rows of a triangle inside a clip rectangle, each row's columns
// [from, to] in turn. Edge e runs from vertex e to vertex e + 1 of the
// counter-clockwise triangle; a pixel is inside when every edge function is
// positive, or zero on an edge the fill rule keeps. An edge function along
// a row is a − b·px, so an edge bounds a row at ⌊a / b⌋ (b > 0) or ⌈a / b⌉
// (b < 0), a growing by dx·256 a row: the quotients are stepped from row to
// row without dividing.
class TriangleRows {
public:
    TriangleRows(const int64_t (&x)[3], const int64_t (&y)[3], int clipX0, int clipX1, int clipY0,
                 int clipY1) {
        const int64_t minX = std::min({x[0], x[1], x[2]}), maxX = std::max({x[0], x[1], x[2]});
        const int64_t minY = std::min({y[0], y[1], y[2]}), maxY = std::max({y[0], y[1], y[2]});
        // The snapped bounds become whole pixel columns and rows: ceiling for the minimum, floor
        // for the maximum. minX 2636 (10.3 px) gives column 11.
        x0 = std::max(int((minX + kSubpixels - 1) >> kSubpixelBits), clipX0);
        x1 = std::min(int(maxX >> kSubpixelBits), clipX1);
        y0 = std::max(int((minY + kSubpixels - 1) >> kSubpixelBits), clipY0);
        y1 = std::min(int(maxY >> kSubpixelBits), clipY1);
        for (int e = 0; e < 3; ++e) {
            const int n = (e + 1) % 3;
            const int64_t dx = x[n] - x[e], dy = y[n] - y[e];
            // Fill rule: pixels exactly on an edge with dy < 0, or on a horizontal edge with dx >
            // 0, are kept (bias 0). On any other edge the −1 turns a zero edge function negative
            // and drops the pixel.
            const int64_t bias = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : -1;
            auto& edge = edges_[e];
            // The edge function at row y0 and column px is a − b·px. For b > 0 a pixel is inside
            // while px ≤ ⌊a/b⌋; for b < 0 while px ≥ ⌈a/b⌉ = −⌊a/|b|⌋.
            edge.a = dx * (int64_t(y0) * kSubpixels - y[e]) + dy * x[e] + bias;
            edge.b = dy * kSubpixels;
            edge.step = dx * kSubpixels;
            if (edge.b != 0) {
                edge.divisor = edge.b > 0 ? edge.b : -edge.b;
                // q = ⌊a/|b|⌋ with the remainder r in [0, |b|); next keeps this pair exact from
                // row to row.
                edge.q = floorDiv(edge.a, edge.divisor);
                edge.r = edge.a - edge.q * edge.divisor;
                // The per-row step split the same way. Adding stepQ and stepR, with a carry when r
                // reaches the divisor, keeps q equal to ⌊a/|b|⌋ without dividing.
                edge.stepQ = floorDiv(edge.step, edge.divisor);
                edge.stepR = edge.step - edge.stepQ * edge.divisor;
            }
        }
    }

    [[nodiscard]] bool empty() const { return x0 > x1 || y0 > y1; }

    // The span of the current row (from > to: none); then on to the next.
    void next(int& from, int& to) {
        // Start from the clipped bounding columns and narrow by each edge.
        int64_t low = x0, high = x1;
        for (auto& edge : edges_) {
            if (edge.b > 0)
                high = std::min(high, edge.q);
            else if (edge.b < 0)
                low = std::max(low, -edge.q);
            else if (edge.a < 0)
                high = low - 1;
            // Advances every edge after reading it, so each call must be for the next row in order
            // from y0: a skipped call puts the spans out of step.
            edge.a += edge.step;
            if (edge.b != 0) {
                edge.q += edge.stepQ;
                edge.r += edge.stepR;
                if (edge.r >= edge.divisor) {
                    edge.r -= edge.divisor;
                    ++edge.q;
                }
            }
        }
        from = int(low);
        to = int(high);
    }

    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;

private:
    struct Edge {
        int64_t a = 0, b = 0, step = 0;
        int64_t divisor = 1, q = 0, r = 0, stepQ = 0, stepR = 0;
    };
    Edge edges_[3];
};

// The rows of one triangle that hold pixels.
class SingleRows {
public:
    // Starts at the triangle's first clipped row, matching the state TriangleRows was built for.
    explicit SingleRows(TriangleRows& rows) : rows_(rows), row_(rows.y0) {}
    bool next(int& row, int& from, int& to) {
        while (row_ <= rows_.y1) {
            row = row_++;
            rows_.next(from, to);
            // Empty rows are still stepped through, which keeps the edge state in line with row_.
            if (from <= to) return true;
        }
        return false;
    }

private:
    TriangleRows& rows_;
    int row_;
};

// The rows of a quad's two triangles, each row's two spans (which meet)
// taken as one.
class QuadRows {
public:
    QuadRows(TriangleRows& first, TriangleRows& second, int fromRow, int toRow)
        : first_(first), second_(second), row_(fromRow), last_(toRow) {}
    bool next(int& row, int& from, int& to) {
        while (row_ <= last_) {
            row = row_++;
            int f1 = 0, t1 = -1, f2 = 0, t2 = -1;
            // Each triangle is stepped only on rows in its own range, once per row in ascending
            // order, so its spans stay in step.
            if (row >= first_.y0 && row <= first_.y1) first_.next(f1, t1);
            if (row >= second_.y0 && row <= second_.y1) second_.next(f2, t2);
            const bool a = f1 <= t1, b = f2 <= t2;
            if (!a && !b) continue;
            from = a && b ? std::min(f1, f2) : a ? f1 : f2;
            to = a && b ? std::max(t1, t2) : a ? t1 : t2;
            return true;
        }
        return false;
    }

private:
    TriangleRows &first_, &second_;
    int row_, last_;
};

} // namespace

// The derivatives are the planes' constants. Each quad's differences match them up to rounding, so
// one detail can stand for every quad unless lod lies within margin of a weight step or of 0.
// Exactly lod 1.5 gives scaled 128.0 and nearestStep 0, so it is not uniform and each quad works
// out its own.
SoftwareStampRaster::TriangleDetail SoftwareStampRaster::triangleDetail(const Triangle& tri) const {
    // One level of detail for the whole triangle when every quad's, which
    // differ from the plane's own only by rounding, must come out the same.
    const float w0 = float(mips_.levels[0].width), h0 = float(mips_.levels[0].height);
    const float sx = tri.s.dadx * w0, tx = tri.t.dadx * h0;
    const float sy = tri.s.dady * w0, ty = tri.t.dady * h0;
    const float rho2 = std::max(sx * sx + tx * tx, sy * sy + ty * ty);
    const float lod = stampLog2(rho2) * 0.5f;
    // The mask's side in texels per unit of ρ, which scales the margin for larger textures.
    const float side = 1 / std::sqrt(std::max(rho2, 1e-30f)) * w0;
    const float margin = 4e-7f * std::max(side, 1.0f) + 1e-5f;
    const float scaled = (lod - std::floor(lod)) * 256.0f;
    const float nearestStep = std::fabs(scaled - std::round(scaled)) / 256.0f;
    TriangleDetail detail;
    detail.uniform = std::isfinite(lod) && nearestStep > margin && std::fabs(lod) > margin;
    detail.detail = detailOf(rho2);
    // Unturned: s changes only along x and t only along y, so taps can be worked out per column
    // and per row.
    detail.unturned = tri.s.dady == 0 && tri.t.dadx == 0;
    return detail;
}

template <class Rows>
void SoftwareStampRaster::drawRows(Rows& rows, const Detail& detail, const uint32_t* columns0,
                                   const uint32_t* columns1, int columnsFrom, const uint32_t* rows0,
                                   const uint32_t* rows1, int rowsFrom, float alpha,
                                   const uint8_t* sources, const StampPixels& target) const {
    // A weight of −1 means one level, and L1 is then the same level as L0.
    const int levels = detail.weight < 0 ? 1 : 2;
    const auto& L0 = mips_.levels[size_t(detail.level)];
    const auto& L1 = mips_.levels[size_t(detail.level + levels - 1)];
    // Offset so that c0[px] and c1[px] can be indexed by absolute column, for px in [columnsFrom,
    // columnsFrom + count).
    const uint32_t* c0 = columns0 - columnsFrom;
    const uint32_t* c1 = columns1 - columnsFrom;
    int py = 0, from = 0, to = 0;
    while (rows.next(py, from, to)) {
        const uint32_t r0 = rows0[py - rowsFrom];
        const uint32_t r1 = rows1[py - rowsFrom];
        uint8_t* pixel =
            target.pixels +
            (size_t(py - target.y) * size_t(target.width) + size_t(from - target.x)) * 4;
        // Spans of eight or more pixels with arithmetic blending go to drawStampRow, which applies
        // the same filter and blend a row at a time.
        if (blend_.arithmetic && to - from >= 7) {
            StampRow row;
            row.pixels = pixel;
            row.count = to - from + 1;
            row.levels = levels;
            row.levelWeight = detail.weight;
            row.alpha = alpha;
            row.sources = sources;
            const uint32_t rowTaps[2] = {r0, r1};
            const StampMipLevels::Level* L[2] = {&L0, &L1};
            for (int l = 0; l < levels; ++l) {
                row.columns[l] = (l ? c1 : c0) + from;
                row.rowA[l] =
                    L[l]->alpha.data() + size_t(rowTaps[l] & 0xffff) * size_t(L[l]->width);
                row.rowB[l] = row.rowA[l] + L[l]->width;
                row.rowWeight[l] = int(rowTaps[l] >> 16);
            }
            drawStampRow(row);
            continue;
        }
        for (int px = from; px <= to; ++px, pixel += 4) {
            int k = filtered(L0.alpha.data(), L0.width, c0[px], r0);
            // k is the filtered mask byte, blended with the next level's by the weight when
            // trilinear; sources[k] is the stamp's byte for it.
            if (levels == 2)
                k = lerp8(k, filtered(L1.alpha.data(), L1.width, c1[px], r1), detail.weight);
            blend(pixel, sources[k]);
        }
    }
}

// Per pixel, for triangles whose taps cannot be split by column and row: s and t come from the
// planes at each pixel centre.
void SoftwareStampRaster::drawTurned(const Triangle& tri, const TriangleDetail& detail,
                                     const int (&clip)[4], const uint8_t* sources,
                                     const StampPixels& target) const {
    TriangleRows rows(tri.x, tri.y, clip[0], clip[1], clip[2], clip[3]);
    if (rows.empty()) return;
    for (int py = rows.y0; py <= rows.y1; ++py) {
        int from = 0, to = 0;
        rows.next(from, to);
        if (from > to) continue;
        uint8_t* pixel =
            target.pixels +
            (size_t(py - target.y) * size_t(target.width) + size_t(from - target.x)) * 4;
        Detail quad = detail.detail;
        int quadX = std::numeric_limits<int>::min();
        for (int px = from; px <= to; ++px, pixel += 4) {
            // When the detail is not uniform, it is worked out again each time px enters a new 2 ×
            // 2 quad; quadX starts at INT_MIN so each row begins with a fresh one.
            if (!detail.uniform && (px & ~1) != quadX) {
                quadX = px & ~1;
                quad = quadDetail(tri, px, py);
            }
            const float s = interpolate(tri.s.a0, tri.s.dadx, tri.s.dady, px, py);
            const float t = interpolate(tri.t.a0, tri.t.dadx, tri.t.dady, px, py);
            int k = bilinear(quad.level, s, t);
            if (quad.weight >= 0) k = lerp8(k, bilinear(quad.level + 1, s, t), quad.weight);
            blend(pixel, sources[k]);
        }
    }
}

void SoftwareStampRaster::draw(const Quad& quad, const StampPixels& target, int rowBegin,
                               int rowEnd) const {
    Corners corners;
    cornersOf(quad, corners);
    // The source alpha byte for each filtered texel, for this stamp's alpha;
    // kept while consecutive stamps share it.
    thread_local float sourcesAlpha = -1;
    thread_local std::array<uint8_t, 256> sources{};
    const float alpha = quad[4];
    if (alpha != sourcesAlpha) {
        for (size_t k = 0; k < 256; ++k)
            sources[k] = stampUnorm8(alpha * texel_[k]);
        sourcesAlpha = alpha;
    }
    // The target rectangle, the canvas and the row band [rowBegin, rowEnd) intersected: rowEnd is
    // exclusive, so threads can each take a band of rows.
    const int clip[4] = {std::max(0, target.x), std::min(width_ - 1, target.x + target.width - 1),
                         std::max({0, target.y, rowBegin}),
                         std::min({height_ - 1, target.y + target.height - 1, rowEnd - 1})};

    Triangle tris[2];
    bool present[2] = {false, false};
    trianglesOf(quad, corners, tris, present);

    // Kept per thread so their storage is reused between stamps.
    thread_local AxisTaps taps[2];
    TriangleDetail details[2];
    bool axisTaps[2] = {false, false};
    // Unturned with one level of detail: s follows the column alone and t
    // the row alone, so the taps are worked out once per column and row.
    const auto prepareTaps = [&](int i, int columnFrom, int columnTo, int rowFrom, int rowTo) {
        const Triangle& tri = tris[i];
        const Detail& detail = details[i].detail;
        const int levels = detail.weight < 0 ? 1 : 2;
        for (int l = 0; l < levels; ++l) {
            const auto& L = mips_.levels[size_t(detail.level + l)];
            taps[i].columns[l].resize(size_t(columnTo - columnFrom + 1));
            stampTaps(tri.s.a0, tri.s.dadx, columnFrom, columnTo - columnFrom + 1, L.width,
                      taps[i].columns[l].data());
            taps[i].rows[l].resize(size_t(rowTo - rowFrom + 1));
            stampTaps(tri.t.a0, tri.t.dady, rowFrom, rowTo - rowFrom + 1, L.height,
                      taps[i].rows[l].data());
        }
    };
    for (int i = 0; i < 2; ++i) {
        if (!present[i]) continue;
        details[i] = triangleDetail(tris[i]);
        axisTaps[i] = details[i].uniform && details[i].unturned;
    }

    // Both halves of an unturned quad usually come out with the same taps
    // (their planes differ by rounding at most): the quad's rows are then
    // drawn whole, each in one go.
    if (present[0] && present[1] && axisTaps[0] && axisTaps[1] &&
        details[0].detail.level == details[1].detail.level &&
        details[0].detail.weight == details[1].detail.weight) {
        TriangleRows first(tris[0].x, tris[0].y, clip[0], clip[1], clip[2], clip[3]);
        TriangleRows second(tris[1].x, tris[1].y, clip[0], clip[1], clip[2], clip[3]);
        const int columnFrom = std::min(first.x0, second.x0);
        const int columnTo = std::max(first.x1, second.x1);
        const int rowFrom = std::min(first.y0, second.y0), rowTo = std::max(first.y1, second.y1);
        // No pixel of the quad lies inside the clip.
        if (columnFrom > columnTo || rowFrom > rowTo) return;
        prepareTaps(0, columnFrom, columnTo, rowFrom, rowTo);
        prepareTaps(1, columnFrom, columnTo, rowFrom, rowTo);
        const int levels = details[0].detail.weight < 0 ? 1 : 2;
        bool same = true;
        // Equal taps mean triangle 1's pixels come out the same with triangle 0's taps, so the
        // whole rows can use one set.
        for (int l = 0; l < levels && same; ++l)
            same = taps[0].columns[l] == taps[1].columns[l] && taps[0].rows[l] == taps[1].rows[l];
        if (same) {
            QuadRows rows(first, second, rowFrom, rowTo);
            drawRows(rows, details[0].detail, taps[0].columns[0].data(),
                     taps[0].columns[levels - 1].data(), columnFrom, taps[0].rows[0].data(),
                     taps[0].rows[levels - 1].data(), rowFrom, alpha, sources.data(), target);
            return;
        }
    }
    // Otherwise each triangle is drawn alone: per pixel when it is turned or its detail is not
    // uniform, from its own taps when not.
    for (int i = 0; i < 2; ++i) {
        if (!present[i]) continue;
        if (!axisTaps[i]) {
            drawTurned(tris[i], details[i], clip, sources.data(), target);
            continue;
        }
        TriangleRows own(tris[i].x, tris[i].y, clip[0], clip[1], clip[2], clip[3]);
        if (own.empty()) continue;
        prepareTaps(i, own.x0, own.x1, own.y0, own.y1);
        const int levels = details[i].detail.weight < 0 ? 1 : 2;
        SingleRows rows(own);
        drawRows(rows, details[i].detail, taps[i].columns[0].data(),
                 taps[i].columns[levels - 1].data(), own.x0, taps[i].rows[0].data(),
                 taps[i].rows[levels - 1].data(), own.y0, alpha, sources.data(), target);
    }
}

// The plan's work, built twice: as it stands, and where the processor has
// them with fused multiply-adds as single instructions (the same results:
// a fused multiply-add is exact either way).
struct StampPlanning {
    // Succeeds only for upright quads with arithmetic blending whose two triangles are unturned,
    // uniform and share level and weight. It records the covered rectangle and appends the taps to
    // `taps`; false means the quad goes through draw.
    STAMP_INLINE static bool plan(const SoftwareStampRaster& raster,
                                  const SoftwareStampRaster::Quad& quad,
                                  SoftwareStampRaster::Plan& plan, std::vector<uint32_t>& taps) {
        using Raster = SoftwareStampRaster;
        // drawStampRect blends arithmetically, so quads using blend tables are not planned.
        if (!raster.blend_.arithmetic) return false;
        Raster::Corners c;
        raster.cornersOf(quad, c);
        // Upright: the corners share their columns and rows pairwise.
        if (c.x[0] != c.x[2] || c.x[1] != c.x[3] || c.y[0] != c.y[1] || c.y[2] != c.y[3])
            return false;
        Raster::Triangle tris[2];
        bool present[2] = {false, false};
        raster.trianglesOf(quad, c, tris, present);
        if (!present[0] || !present[1]) return false;
        const auto& s0 = tris[0].s;
        const auto& t0 = tris[0].t;
        const auto& s1 = tris[1].s;
        const auto& t1 = tris[1].t;
        // Exact float equality of the planes lets the second triangle's detail and taps be
        // skipped.
        const bool samePlanes = s0.a0 == s1.a0 && s0.dadx == s1.dadx && s0.dady == s1.dady &&
                                t0.a0 == t1.a0 && t0.dadx == t1.dadx && t0.dady == t1.dady;
        const Raster::TriangleDetail d0 = raster.triangleDetail(tris[0]);
        const Raster::TriangleDetail d1 = samePlanes ? d0 : raster.triangleDetail(tris[1]);
        if (!d0.uniform || !d0.unturned || !d1.uniform || !d1.unturned ||
            d0.detail.level != d1.detail.level || d0.detail.weight != d1.detail.weight)
            return false;

        // The pixels whose centres lie inside the snapped rectangle, its
        // left and bottom edges included, its right and top edges not: the
        // fill rule over the two triangles together.
        const int64_t xa = std::min(c.fx[0], c.fx[1]), xb = std::max(c.fx[0], c.fx[1]);
        const int64_t ya = std::min(c.fy[0], c.fy[2]), yb = std::max(c.fy[0], c.fy[2]);
        plan.left = std::max(int((xa + kSubpixels - 1) >> kSubpixelBits), 0);
        plan.right = std::min(int((xb + kSubpixels - 1) >> kSubpixelBits) - 1, raster.width_ - 1);
        plan.bottom = std::max(int((ya + kSubpixels - 1) >> kSubpixelBits), 0);
        plan.top = std::min(int((yb + kSubpixels - 1) >> kSubpixelBits) - 1, raster.height_ - 1);
        plan.levels = d0.detail.weight < 0 ? 1 : 2;
        plan.level = d0.detail.level;
        plan.weight = d0.detail.weight;
        plan.alpha = quad[4];
        // The offset in `taps` where this plan's taps begin.
        plan.taps = taps.size();
        if (plan.empty()) return true;

        const size_t columns = size_t(plan.right - plan.left + 1);
        const size_t rows = size_t(plan.top - plan.bottom + 1);
        const size_t levels = size_t(plan.levels);
        // Layout: column taps for each level, then row taps for each level, i.e. [columns
        // L0][columns L1][rows L0][rows L1]. drawPlan reads this order.
        const auto write = [&](const Raster::Triangle& tri, uint32_t* out) {
            for (size_t l = 0; l < levels; ++l) {
                const auto& L = raster.mips_.levels[size_t(plan.level) + l];
                stampTaps(tri.s.a0, tri.s.dadx, plan.left, int(columns), L.width,
                          out + l * columns);
                stampTaps(tri.t.a0, tri.t.dady, plan.bottom, int(rows), L.height,
                          out + levels * columns + l * rows);
            }
        };
        const size_t count = levels * (columns + rows);
        // Grows `taps` for this plan; on failure it is cut back at the end, so the vector keeps
        // only earlier plans' taps.
        taps.resize(plan.taps + count);
        write(tris[0], taps.data() + plan.taps);
        if (samePlanes) return true;
        // Planes a rounding apart usually still give the same taps.
        thread_local std::vector<uint32_t> other;
        other.resize(count);
        write(tris[1], other.data());
        if (std::equal(other.begin(), other.end(), taps.begin() + long(plan.taps))) return true;
        taps.resize(plan.taps);
        return false;
    }

#if defined(__x86_64__)
    // The same body compiled for AVX2 and FMA, so that std::fma becomes a single instruction; a
    // fused result is exact either way, so the bytes match planPlain.
    [[gnu::target("avx2,fma")]] static bool planFused(const SoftwareStampRaster& raster,
                                                      const SoftwareStampRaster::Quad& quad,
                                                      SoftwareStampRaster::Plan& plan,
                                                      std::vector<uint32_t>& taps) {
        return StampPlanning::plan(raster, quad, plan, taps);
    }
#endif
    static bool planPlain(const SoftwareStampRaster& raster, const SoftwareStampRaster::Quad& quad,
                          SoftwareStampRaster::Plan& plan, std::vector<uint32_t>& taps) {
        return StampPlanning::plan(raster, quad, plan, taps);
    }
};

bool SoftwareStampRaster::plan(const Quad& quad, Plan& plan, std::vector<uint32_t>& taps) const {
#if defined(__x86_64__)
    // Chosen at run time by the processor check, with the plain build as the fallback.
    if (processorHasWideLanes()) return StampPlanning::planFused(*this, quad, plan, taps);
#endif
    return StampPlanning::planPlain(*this, quad, plan, taps);
}

// Draws a planned quad clipped to the target and the row band [rowBegin, rowEnd). `taps` must hold
// the plan's taps in the layout plan wrote, and drawStampRect does the filtering and blending.
void SoftwareStampRaster::drawPlan(const Plan& plan, const uint32_t* taps,
                                   const StampPixels& target, int rowBegin, int rowEnd) const {
    const int bottom = std::max({plan.bottom, rowBegin, target.y});
    const int top = std::min({plan.top, rowEnd - 1, target.y + target.height - 1});
    const int left = std::max(plan.left, target.x);
    const int right = std::min(plan.right, target.x + target.width - 1);
    if (bottom > top || left > right) return;
    // Counts of the whole plan rather than the clipped rectangle, since they set where each
    // level's column and row taps start.
    const size_t columns = size_t(plan.right - plan.left + 1);
    const size_t rows = size_t(plan.top - plan.bottom + 1);
    StampRect rect;
    rect.stride = size_t(target.width) * 4;
    rect.pixels =
        target.pixels + size_t(bottom - target.y) * rect.stride + size_t(left - target.x) * 4;
    rect.rows = top - bottom + 1;
    rect.count = right - left + 1;
    rect.levels = plan.levels;
    rect.levelWeight = plan.weight;
    rect.alpha = plan.alpha;
    for (int l = 0; l < plan.levels; ++l) {
        const auto& L = mips_.levels[size_t(plan.level + l)];
        // Offset by how far the clip moved the left edge and the bottom row, so the first tap
        // belongs to the first pixel drawn.
        rect.columns[l] = taps + size_t(l) * columns + size_t(left - plan.left);
        rect.rowTaps[l] =
            taps + size_t(plan.levels) * columns + size_t(l) * rows + size_t(bottom - plan.bottom);
        rect.texels[l] = L.alpha.data();
        rect.width[l] = L.width;
    }
    drawStampRect(rect);
}
