#include "engine/SoftwareSmudgeRaster.h"

#include "engine/SoftwareStampRows.h"
#include "engine/TrianglePlanes.h"
#include "engine/WideLanes.h"
#include "platform/sys/ConcurrentLoop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int kSubpixelBits = 8;
constexpr int64_t kSubpixels = int64_t(1) << kSubpixelBits;
// The copy program's bound on its walks toward the square's centre.
constexpr int kMaxSteps = 512;
// A copy whose walks take at most this many steps is done on the calling
// thread: a few steps per pixel cost less than waking helpers, and on a busy
// machine a helper that starts late holds the stroke up far longer. Longer
// walks are split into kBands pieces of rows.
constexpr int kInlineSteps = 4;
constexpr int kBands = 4;

float signOf(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

// The copy program's result reaches the bytes through a half float (rounded
// to nearest even), as measured on the renderer: gl_FragColor holds medium
// precision.
float toHalfPrecision(float x) {
    if (!(std::fabs(x) >= 6.103515625e-05f)) {
        // Below the half floats' normal range their step is 2^-24.
        constexpr float kStep = 5.9604644775390625e-08f;
        return std::nearbyint(x / kStep) * kStep;
    }
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits += 0xfffu + ((bits >> 13) & 1u);
    bits &= ~0x1fffu;
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}

// Four float channels added, scaled and divided together, each exactly as
// the scalar operation would.
struct Rgba {
#if defined(__SSE2__)
    __m128 v = _mm_setzero_ps();
    static Rgba of(const float* table, const uint8_t* p) {
        return {_mm_set_ps(table[p[3]], table[p[2]], table[p[1]], table[p[0]])};
    }
    Rgba operator+(const Rgba& o) const { return {_mm_add_ps(v, o.v)}; }
    Rgba operator*(float k) const { return {_mm_mul_ps(v, _mm_set1_ps(k))}; }
    Rgba operator/(float k) const { return {_mm_div_ps(v, _mm_set1_ps(k))}; }
    void store(float* out) const { _mm_storeu_ps(out, v); }
#else
    std::array<float, 4> v{};
    static Rgba of(const float* table, const uint8_t* p) {
        return {{table[p[0]], table[p[1]], table[p[2]], table[p[3]]}};
    }
    Rgba operator+(const Rgba& o) const {
        return {{v[0] + o.v[0], v[1] + o.v[1], v[2] + o.v[2], v[3] + o.v[3]}};
    }
    Rgba operator*(float k) const { return {{v[0] * k, v[1] * k, v[2] * k, v[3] * k}}; }
    Rgba operator/(float k) const { return {{v[0] / k, v[1] / k, v[2] / k, v[3] / k}}; }
    void store(float* out) const { std::copy(v.begin(), v.end(), out); }
#endif
};

} // namespace

float SoftwareSmudgeRaster::Plane::at(int x, int y) const {
    return std::fma(dady, float(y), std::fma(dadx, float(x), a0));
}

bool SoftwareSmudgeRaster::Triangle::covers(int px, int py) const {
    if (!present) return false;
    for (int e = 0; e < 3; ++e) {
        const int n = (e + 1) % 3;
        const int64_t dx = x[n] - x[e], dy = y[n] - y[e];
        const int64_t f =
            dx * (int64_t(py) * kSubpixels - y[e]) - dy * (int64_t(px) * kSubpixels - x[e]);
        if (f + bias[e] < 0) return false;
    }
    return true;
}

int SoftwareSmudgeRaster::QuadSetup::triangleAt(int px, int py) const {
    if (triangles[0].covers(px, py)) return 0;
    if (triangles[1].covers(px, py)) return 1;
    return -1;
}

SoftwareSmudgeRaster::QuadSetup
SoftwareSmudgeRaster::setUp(const float (&x)[4], const float (&y)[4], int width, int height) {
    // The orthographic projection of 0..width × 0..height and the viewport
    // over the same, as the vertex program and the renderer apply them.
    const float m0 = 2.0f / float(width), m12 = -float(width) / float(width);
    const float m5 = 2.0f / float(height), m13 = -float(height) / float(height);
    const float halfWidth = float(width) / 2, halfHeight = float(height) / 2;
    float X[4], Y[4];
    int64_t fx[4], fy[4];
    for (int v = 0; v < 4; ++v) {
        X[v] = std::fma(x[v] * m0 + m12, halfWidth, halfWidth) - 0.5f;
        Y[v] = std::fma(y[v] * m5 + m13, halfHeight, halfHeight) - 0.5f;
        fx[v] = std::lrint(double(X[v]) * double(kSubpixels));
        fy[v] = std::lrint(double(Y[v]) * double(kSubpixels));
    }
    static constexpr float kU[4] = {0, 1, 0, 1}, kV[4] = {0, 0, 1, 1};
    static constexpr int kTriangles[2][3] = {{0, 1, 2}, {2, 1, 3}};
    QuadSetup quad;
    int64_t minX = std::numeric_limits<int64_t>::max(), maxX = std::numeric_limits<int64_t>::min();
    int64_t minY = minX, maxY = maxX;
    for (int i = 0; i < 2; ++i) {
        Triangle& tri = quad.triangles[i];
        const int a = kTriangles[i][0], b = kTriangles[i][1], c = kTriangles[i][2];
        const int64_t area = (fx[a] - fx[b]) * (fy[c] - fy[a]) - (fx[c] - fx[a]) * (fy[a] - fy[b]);
        if (area == 0) continue;
        tri.present = true;
        const int order[3] = {a, area > 0 ? c : b, area > 0 ? b : c};
        for (int k = 0; k < 3; ++k) {
            tri.x[k] = fx[order[k]];
            tri.y[k] = fy[order[k]];
            minX = std::min(minX, tri.x[k]);
            maxX = std::max(maxX, tri.x[k]);
            minY = std::min(minY, tri.y[k]);
            maxY = std::max(maxY, tri.y[k]);
        }
        for (int e = 0; e < 3; ++e) {
            const int n = (e + 1) % 3;
            const int64_t dx = tri.x[n] - tri.x[e], dy = tri.y[n] - tri.y[e];
            tri.bias[e] = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : -1;
        }
        const TrianglePlanes planes(X[a], Y[a], X[b], Y[b], X[c], Y[c]);
        tri.s = planes.through<Plane>(kU[a], kU[b], kU[c]);
        tri.t = planes.through<Plane>(kV[a], kV[b], kV[c]);
    }
    if (!quad.triangles[0].present && !quad.triangles[1].present) return quad;
    quad.left = std::max(int((minX + kSubpixels - 1) >> kSubpixelBits), 0);
    quad.right = std::min(int(maxX >> kSubpixelBits), width - 1);
    quad.bottom = std::max(int((minY + kSubpixels - 1) >> kSubpixelBits), 0);
    quad.top = std::min(int(maxY >> kSubpixelBits), height - 1);
    return quad;
}

SoftwareSmudgeRaster::SoftwareSmudgeRaster(int bufferSide, int canvasWidth, int canvasHeight,
                                           const StampMipLevels& backMask)
    : side_(bufferSide), width_(canvasWidth), height_(canvasHeight), mask_(backMask) {
    for (int k = 0; k < 256; ++k)
        texel_[size_t(k)] = stampTexel(k);
    // The buffer pass draws the same quad over the whole buffer every time.
    const float s = float(side_);
    const QuadSetup quad = setUp({0, s, 0, s}, {0, 0, s, s}, side_, side_);
    const size_t count = size_t(side_) * size_t(side_);
    bufferU_.assign(count, 0);
    bufferV_.assign(count, 0);
    covered_.assign(count, false);
    planeOf_.assign(count, 0);
    // A quad's pixels take the plane of the triangle its first covered
    // pixel falls in (the renderer runs the quad for that triangle).
    for (int qy = 0; qy < side_; qy += 2)
        for (int qx = 0; qx < side_; qx += 2) {
            int first = -1;
            for (int l = 0; l < 4 && first < 0; ++l)
                first = quad.triangleAt(qx + (l & 1), qy + (l >> 1));
            for (int l = 0; l < 4; ++l) {
                const int x = qx + (l & 1), y = qy + (l >> 1);
                if (x >= side_ || y >= side_) continue;
                const int i = quad.triangleAt(x, y);
                const int plane = i >= 0 ? i : std::max(first, 0);
                const Triangle& tri = quad.triangles[plane];
                const size_t at = size_t(y) * size_t(side_) + size_t(x);
                bufferU_[at] = tri.s.at(x, y);
                bufferV_[at] = tri.t.at(x, y);
                covered_[at] = i >= 0;
                planeOf_[at] = uint8_t(plane);
            }
        }
    // The buffer's quad is upright: in each triangle u follows the column
    // alone and v the row alone, which the copy relies on.
    for (int plane = 0; plane < 2; ++plane) {
        columnU_[plane].resize(size_t(side_));
        rowV_[plane].resize(size_t(side_));
        for (int i = 0; i < side_; ++i) {
            columnU_[plane][size_t(i)] = quad.triangles[plane].s.at(i, 0);
            rowV_[plane][size_t(i)] = quad.triangles[plane].t.at(0, i);
        }
    }
    separable_ = true;
    for (size_t y = 0; y < size_t(side_) && separable_; ++y)
        for (size_t x = 0; x < size_t(side_); ++x) {
            const size_t at = y * size_t(side_) + x;
            if (bufferU_[at] != columnU_[planeOf_[at]][x] ||
                bufferV_[at] != rowV_[planeOf_[at]][y]) {
                separable_ = false;
                break;
            }
        }
    // Where the buffer's previous texel is read at its own centre, the
    // filter returns it unchanged.
    previousDirect_.assign(count, false);
    for (int y = 0; y < side_; ++y)
        for (int x = 0; x < side_; ++x) {
            const size_t at = size_t(y) * size_t(side_) + size_t(x);
            const StampTap tu = stampTapOf(bufferU_[at], side_),
                           tv = stampTapOf(bufferV_[at], side_);
            previousDirect_[at] = tu.weight == 0 && tu.a == x && tv.weight == 0 && tv.a == y;
        }
    const int quadSide = (side_ + 1) / 2;
    plainQuads_.assign(size_t(quadSide) * size_t(quadSide), 0);
    for (int qy = 0; qy + 1 < side_; qy += 2)
        for (int qx = 0; qx + 1 < side_; qx += 2) {
            bool plain = true, onePlane = true;
            const size_t first = size_t(qy) * size_t(side_) + size_t(qx);
            for (int l = 0; l < 4; ++l) {
                const size_t at = first + size_t(l >> 1) * size_t(side_) + size_t(l & 1);
                plain = plain && covered_[at] && previousDirect_[at];
                onePlane = onePlane && planeOf_[at] == planeOf_[first];
            }
            if (plain)
                plainQuads_[size_t(qy / 2) * size_t(quadSide) + size_t(qx / 2)] =
                    uint8_t(onePlane ? 1 + planeOf_[first] : 3);
        }
}

std::array<int, 4> SoftwareSmudgeRaster::reach(const gfx::Rect& square) const {
    const int left = std::clamp(int(std::floor(square.minX())) - 2, 0, width_ - 1);
    const int right = std::clamp(int(std::ceil(square.maxX())) + 2, 0, width_ - 1);
    const int bottom = std::clamp(int(std::floor(square.minY())) - 2, 0, height_ - 1);
    const int top = std::clamp(int(std::ceil(square.maxY())) + 2, 0, height_ - 1);
    return {left, bottom, right - left + 1, top - bottom + 1};
}

void SoftwareSmudgeRaster::sample(const StampPixels& pixels, int width, int height, float s,
                                  float t, int (&out)[4]) const {
    const StampTap x = stampTapOf(s, width), y = stampTapOf(t, height);
    // The taps always lie in the pixels given (see reach); clamped onto
    // them all the same, so that a fault reads wrong bytes, never others.
    const auto column = [&](int c) {
        return size_t(std::clamp(c - pixels.x, 0, pixels.width - 1));
    };
    const auto row = [&](int r) { return size_t(std::clamp(r - pixels.y, 0, pixels.height - 1)); };
    const size_t stride = size_t(pixels.width) * 4;
    const uint8_t* rowA = pixels.pixels + row(y.a) * stride;
    const uint8_t* rowB = pixels.pixels + row(y.b) * stride;
    const size_t ca = column(x.a) * 4, cb = column(x.b) * 4;
    for (int c = 0; c < 4; ++c) {
        const int top = lerp8(rowA[ca + size_t(c)], rowA[cb + size_t(c)], x.weight);
        const int bottom = lerp8(rowB[ca + size_t(c)], rowB[cb + size_t(c)], x.weight);
        out[c] = lerp8(top, bottom, y.weight);
    }
}

int SoftwareSmudgeRaster::maskAt(float s, float t, int level, int weight) const {
    const auto bilinear = [&](int l) {
        const auto& L = mask_.levels[size_t(l)];
        const StampTap x = stampTapOf(s, L.width), y = stampTapOf(t, L.height);
        const uint8_t* rowA = L.alpha.data() + size_t(y.a) * size_t(L.width);
        const uint8_t* rowB = L.alpha.data() + size_t(y.b) * size_t(L.width);
        return lerp8(lerp8(rowA[x.a], rowA[x.b], x.weight), lerp8(rowB[x.a], rowB[x.b], x.weight),
                     y.weight);
    };
    const int k = bilinear(level);
    return weight < 0 ? k : lerp8(k, bilinear(level + 1), weight);
}

namespace {

// The four pixels of a 2 × 2 quad: (x, y), (x + 1, y), (x, y + 1),
// (x + 1, y + 1), as the renderer runs them together.
constexpr int kLanes = 4;

} // namespace

bool SoftwareSmudgeRaster::minifies(const float (&s)[4], const float (&t)[4]) const {
    // The quad's level of detail from its coordinate differences; the
    // canvas texture has no levels, so it only chooses between its
    // minifying (linear) and magnifying (nearest) filters.
    const float w = float(width_), h = float(height_);
    const float dsdx = (s[1] - s[0]) * w, dtdx = (t[1] - t[0]) * h;
    const float dsdy = (s[2] - s[0]) * w, dtdy = (t[2] - t[0]) * h;
    const float rho2 = std::max(dsdx * dsdx + dtdx * dtdx, dsdy * dsdy + dtdy * dtdy);
    // The renderer's log2 of rho² is above 0 exactly when rho² is above 1.
    return rho2 > 1.0f;
}

// One stamp's copy pass: what every quad of the buffer works from.
struct SmudgeCopy {
    const SoftwareSmudgeRaster& raster;
    const StampPixels& canvas;
    // The buffer as it was, and the one being written.
    const std::vector<uint8_t>& buffer;
    std::vector<uint8_t>& next;
    const SmudgeStamp& stamp;
    int side, width, height;
    // Nearest texels are read within the canvas and the pixels given.
    int lowX, highX, lowY, highY;
    // What the program works out from a texel's coordinates alone, per
    // plane and per column (u runs along the columns, see the constructor):
    // the point on the square, the direction to its centre, the steps'
    // ratio term, the walk's bound, and u; per row the same along v. Each
    // value's columns (rows) in a run.
    enum Axis { Point, Sign, Ratio, Limit, Coordinate, kAxisValues };
    std::vector<float> columns[2], rows[2];

    SmudgeCopy(const SoftwareSmudgeRaster& r, const StampPixels& c, const std::vector<uint8_t>& b,
               std::vector<uint8_t>& n, const SmudgeStamp& s)
        : raster(r), canvas(c), buffer(b), next(n), stamp(s), side(r.side_), width(r.width_),
          height(r.height_), lowX(std::max(0, c.x)), highX(std::min(r.width_, c.x + c.width) - 1),
          lowY(std::max(0, c.y)), highY(std::min(r.height_, c.y + c.height) - 1) {
        const size_t side = size_t(r.side_);
        const auto axis = [&](std::vector<float>& out, size_t i, float uv, float org, float span) {
            const float d = uv - 0.5f;
            out[Point * side + i] = org + uv * span;
            out[Sign * side + i] = signOf(d) * span;
            out[Ratio * side + i] = std::fabs(d) / (2.0f * s.pad);
            out[Limit * side + i] = std::min(std::fabs(d), s.radius);
            out[Coordinate * side + i] = uv;
        };
        for (int plane = 0; plane < 2; ++plane) {
            columns[plane].resize(side * kAxisValues);
            rows[plane].resize(side * kAxisValues);
            for (size_t i = 0; i < side; ++i) {
                axis(columns[plane], i, r.columnU_[plane][i], s.origin[0], s.size[0]);
                axis(rows[plane], i, r.rowV_[plane][i], s.origin[1], s.size[1]);
            }
        }
    }

    [[nodiscard]] const float* columnValues(int plane, Axis axis) const {
        return columns[plane].data() + size_t(axis) * size_t(raster.side_);
    }
    [[nodiscard]] const float* rowValues(int plane, Axis axis) const {
        return rows[plane].data() + size_t(axis) * size_t(raster.side_);
    }
    [[nodiscard]] int planeAt(int x, int y) const {
        return raster.planeOf_[size_t(y) * size_t(side) + size_t(x)];
    }

    // The canvas texel nearest a point, as the magnifying filter picks it.
    [[nodiscard]] const uint8_t* nearest(float cs, float ct) const {
        const float fx = cs * float(raster.width_), fy = ct * float(raster.height_);
        int x = int(fx), y = int(fy);
        x -= float(x) > fx;
        y -= float(y) > fy;
        x = std::clamp(x, lowX, highX);
        y = std::clamp(y, lowY, highY);
        return canvas.pixels +
               (size_t(y - canvas.y) * size_t(canvas.width) + size_t(x - canvas.x)) * 4;
    }

    // The quad whose first pixel is (qx, qy), lane by lane.
    void quad(int qx, int qy) const;
    // Quad rows [from, to).
    void quadRows(int from, int to) const;
};

void SmudgeCopy::quad(int qx, int qy) const {
    const int side = raster.side_;
    const float pad = stamp.pad;
    const auto& texel = raster.texel_;
    // Every lane's values, covered or not: a quad's uncovered pixels still
    // take part in its differences.
    size_t at[kLanes];
    bool covered[kLanes];
    int plane[kLanes], column[kLanes], row[kLanes];
    float ps[kLanes], pt[kLanes], sx[kLanes], sy[kLanes], alongX[kLanes], alongY[kLanes],
        xLimit[kLanes], yLimit[kLanes], n[kLanes];
    Rgba sum[kLanes], first[kLanes];
    for (int l = 0; l < kLanes; ++l) {
        const int x = std::min(qx + (l & 1), side - 1);
        const int y = std::min(qy + (l >> 1), side - 1);
        at[l] = size_t(y) * size_t(side) + size_t(x);
        covered[l] = raster.covered_[at[l]] && x == qx + (l & 1) && y == qy + (l >> 1);
        plane[l] = raster.planeOf_[at[l]];
        column[l] = x;
        row[l] = y;
        ps[l] = columnValues(plane[l], Point)[x];
        sx[l] = columnValues(plane[l], Sign)[x];
        xLimit[l] = columnValues(plane[l], Limit)[x];
        pt[l] = rowValues(plane[l], Point)[y];
        sy[l] = rowValues(plane[l], Sign)[y];
        yLimit[l] = rowValues(plane[l], Limit)[y];
        const float nx = columnValues(plane[l], Ratio)[x], ny = rowValues(plane[l], Ratio)[y];
        // The program's ny / nx * x is (ny / nx) × x: the quotient is the
        // same on every step.
        alongX[l] = nx >= pad ? ny / nx : 1.0f;
        alongY[l] = ny >= pad ? nx / ny : 1.0f;
        n[l] = 1;
    }
    const auto texelAt = [&](bool linear, float cs, float ct) {
        if (!linear) return Rgba::of(texel.data(), nearest(cs, ct));
        int sampled[4];
        raster.sample(canvas, raster.width_, raster.height_, cs, ct, sampled);
        const uint8_t bytes[4] = {uint8_t(sampled[0]), uint8_t(sampled[1]), uint8_t(sampled[2]),
                                  uint8_t(sampled[3])};
        return Rgba::of(texel.data(), bytes);
    };
    // The texel under each lane at the square's own point: the first read,
    // and again each walk's first step (which moves by zero).
    {
        const bool linear = raster.minifies(ps, pt);
        for (int l = 0; l < kLanes; ++l)
            sum[l] = first[l] = texelAt(linear, ps[l], pt[l]);
    }
    float cs[kLanes], ct[kLanes];
    const auto walk = [&](const float(&limit)[kLanes], const float(&along)[kLanes],
                          bool alongRows) {
        for (int k = 0; k < kMaxSteps; ++k) {
            const float step = float(k) * pad;
            bool active[kLanes], any = false;
            for (int l = 0; l < kLanes; ++l) {
                active[l] = step < limit[l];
                any = any || active[l];
            }
            if (!any) break;
            if (k == 0) {
                for (int l = 0; l < kLanes; ++l) {
                    if (!active[l]) continue;
                    sum[l] = sum[l] + first[l];
                    n[l] += 1;
                }
                continue;
            }
            for (int l = 0; l < kLanes; ++l) {
                const float other = along[l] * step;
                const float x = alongRows ? step : other;
                const float y = alongRows ? other : step;
                cs[l] = ps[l] - sx[l] * x;
                ct[l] = pt[l] - sy[l] * y;
            }
            const bool linear = raster.minifies(cs, ct);
            for (int l = 0; l < kLanes; ++l) {
                if (!active[l]) continue;
                sum[l] = sum[l] + texelAt(linear, cs[l], ct[l]);
                n[l] += 1;
            }
        }
    };
    walk(xLimit, alongX, true);
    walk(yLimit, alongY, false);
    const StampPixels previous{const_cast<uint8_t*>(buffer.data()), 0, 0, side, side};
    for (int l = 0; l < kLanes; ++l) {
        if (!covered[l]) continue;
        Rgba value = sum[l] / n[l];
        if (!stamp.firstTap) {
            Rgba old;
            if (raster.previousDirect_[at[l]]) {
                old = Rgba::of(texel.data(), buffer.data() + at[l] * 4);
            } else {
                int sampled[4];
                raster.sample(previous, side, side, columnValues(plane[l], Coordinate)[column[l]],
                              rowValues(plane[l], Coordinate)[row[l]], sampled);
                const uint8_t bytes[4] = {uint8_t(sampled[0]), uint8_t(sampled[1]),
                                          uint8_t(sampled[2]), uint8_t(sampled[3])};
                old = Rgba::of(texel.data(), bytes);
            }
            value = value * 0.5f + old * 0.5f;
        }
        float channels[4];
        value.store(channels);
        uint8_t* out = next.data() + at[l] * 4;
        for (int c = 0; c < 4; ++c)
            out[c] = stampUnorm8(toHalfPrecision(channels[c]));
    }
}

#if defined(__x86_64__)

#define WIDE __attribute__((target("avx2")))

namespace {

bool wideCopy = true;

bool wideAvailable() { return processorHasWideLanes() && wideCopy; }

// Eight lanes are two quads side by side, one in each half: lanes 0 to 3
// the pixels (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1) of the first,
// 4 to 7 those of the second.

// A column (or row) value for each pixel of the quad at (qx, qy) of the
// given kind (see plainQuads_): lanes (x, y), (x + 1, y), (x, y + 1),
// (x + 1, y + 1).
WIDE inline __m128 quadValues(const SmudgeCopy& pass, bool columns, SmudgeCopy::Axis axis, int qx,
                              int qy, int kind) {
    if (kind < 3) {
        const float* values =
            columns ? pass.columnValues(kind - 1, axis) + qx : pass.rowValues(kind - 1, axis) + qy;
        const __m128 v = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(values)));
        return columns ? _mm_movelh_ps(v, v) : _mm_unpacklo_ps(v, v);
    }
    float lanes[4];
    for (int l = 0; l < 4; ++l) {
        const int x = qx + (l & 1), y = qy + (l >> 1), plane = pass.planeAt(x, y);
        lanes[l] = columns ? pass.columnValues(plane, axis)[x] : pass.rowValues(plane, axis)[y];
    }
    return _mm_loadu_ps(lanes);
}

// Whether each quad (bit 0 the first, bit 1 the second) minifies the canvas
// at its lanes' coordinates, as minifies() decides it.
WIDE inline int minifyingQuads(__m256 s, __m256 t, __m256 w, __m256 h) {
    const __m256 s0 = _mm256_permute_ps(s, 0x00), s1 = _mm256_permute_ps(s, 0x55),
                 s2 = _mm256_permute_ps(s, 0xaa);
    const __m256 t0 = _mm256_permute_ps(t, 0x00), t1 = _mm256_permute_ps(t, 0x55),
                 t2 = _mm256_permute_ps(t, 0xaa);
    const __m256 dsdx = _mm256_mul_ps(_mm256_sub_ps(s1, s0), w);
    const __m256 dtdx = _mm256_mul_ps(_mm256_sub_ps(t1, t0), h);
    const __m256 dsdy = _mm256_mul_ps(_mm256_sub_ps(s2, s0), w);
    const __m256 dtdy = _mm256_mul_ps(_mm256_sub_ps(t2, t0), h);
    const __m256 alongX = _mm256_add_ps(_mm256_mul_ps(dsdx, dsdx), _mm256_mul_ps(dtdx, dtdx));
    const __m256 alongY = _mm256_add_ps(_mm256_mul_ps(dsdy, dsdy), _mm256_mul_ps(dtdy, dtdy));
    // std::max(x, y) keeps x where either is not a number, as this keeps
    // its second operand.
    const __m256 rho2 = _mm256_max_ps(alongY, alongX);
    const int mask = _mm256_movemask_ps(_mm256_cmp_ps(rho2, _mm256_set1_ps(1.0f), _CMP_GT_OQ));
    return (mask & 1) | ((mask >> 3) & 2);
}

// The four channels of eight RGBA texels as the program reads them.
struct Channels {
    __m256 c[4];
};

WIDE inline Channels channelsOf(__m256i pixels) {
    const __m256i bytes = _mm256_set1_epi32(0xff);
    // With each float's last 13 bits cut off, as stampTexel reads them.
    const __m256 cut = _mm256_castsi256_ps(_mm256_set1_epi32(int(~uint32_t((1u << 13) - 1))));
    const __m256 scale = _mm256_set1_ps(float(1.0 / 255.0));
    const __m256i channels[4] = {
        _mm256_and_si256(pixels, bytes), _mm256_and_si256(_mm256_srli_epi32(pixels, 8), bytes),
        _mm256_and_si256(_mm256_srli_epi32(pixels, 16), bytes), _mm256_srli_epi32(pixels, 24)};
    Channels out;
    for (int c = 0; c < 4; ++c)
        out.c[c] = _mm256_and_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(channels[c]), scale), cut);
    return out;
}

// floor(v), clamped to [low, high].
WIDE inline __m256i floorWithin(__m256 v, int low, int high) {
    __m256i whole = _mm256_cvttps_epi32(v);
    whole = _mm256_add_epi32(
        whole, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(whole), v, _CMP_GT_OQ)));
    return _mm256_min_epi32(_mm256_max_epi32(whole, _mm256_set1_epi32(low)),
                            _mm256_set1_epi32(high));
}

// The canvas texels nearest eight points.
WIDE inline __m256i nearestLanes(const SmudgeCopy& pass, __m256 cs, __m256 ct, __m256 w, __m256 h) {
    const StampPixels& canvas = pass.canvas;
    const __m256i x = floorWithin(_mm256_mul_ps(cs, w), pass.lowX, pass.highX);
    const __m256i y = floorWithin(_mm256_mul_ps(ct, h), pass.lowY, pass.highY);
    const __m256i at =
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(y, _mm256_set1_epi32(canvas.y)),
                                            _mm256_set1_epi32(canvas.width)),
                         _mm256_sub_epi32(x, _mm256_set1_epi32(canvas.x)));
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(canvas.pixels), at, 4);
}

// Where each lane's bilinear tap falls along an axis of `size` texels (see
// stampTapOf), its texels clamped onto the `count` given from `from`.
struct TapLanes {
    __m256i a, b, weight;
};

WIDE inline TapLanes tapLanes(__m256 coordinate, int size, int from, int count) {
    const __m256 magic = _mm256_set1_ps(12582912.0f);
    const __m256 scaled = _mm256_mul_ps(coordinate, _mm256_set1_ps(float(size * 256)));
    const __m256i fixed =
        _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_sub_ps(_mm256_add_ps(scaled, magic), magic)),
                         _mm256_set1_epi32(128));
    const __m256i whole = _mm256_srai_epi32(fixed, 8);
    const auto within = [&](__m256i v, int low, int high) WIDE {
        return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_set1_epi32(low)),
                                _mm256_set1_epi32(high));
    };
    const __m256i start = _mm256_set1_epi32(from);
    TapLanes tap;
    tap.a = within(_mm256_sub_epi32(within(whole, 0, size - 1), start), 0, count - 1);
    tap.b = within(
        _mm256_sub_epi32(within(_mm256_add_epi32(whole, _mm256_set1_epi32(1)), 0, size - 1), start),
        0, count - 1);
    tap.weight = _mm256_and_si256(fixed, _mm256_set1_epi32(255));
    return tap;
}

// One byte channel of a towards b by each lane's weight, as lerp8 rounds it.
WIDE inline __m256i lerpChannel(__m256i a, __m256i b, __m256i factors) {
    const __m256i sum = _mm256_madd_epi16(_mm256_or_si256(a, _mm256_slli_epi32(b, 16)), factors);
    return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(128)), 8);
}

WIDE inline __m256i factorsOf(__m256i weight) {
    return _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), weight),
                           _mm256_slli_epi32(weight, 16));
}

// The canvas read through the minifying (bilinear) filter at eight points,
// as RGBA bytes (see SoftwareSmudgeRaster::sample).
WIDE inline __m256i linearLanes(const SmudgeCopy& pass, __m256 cs, __m256 ct) {
    const StampPixels& canvas = pass.canvas;
    const TapLanes x = tapLanes(cs, pass.width, canvas.x, canvas.width);
    const TapLanes y = tapLanes(ct, pass.height, canvas.y, canvas.height);
    const __m256i width = _mm256_set1_epi32(canvas.width);
    const __m256i rowA = _mm256_mullo_epi32(y.a, width), rowB = _mm256_mullo_epi32(y.b, width);
    const auto* pixels = reinterpret_cast<const int*>(canvas.pixels);
    const __m256i aa = _mm256_i32gather_epi32(pixels, _mm256_add_epi32(rowA, x.a), 4);
    const __m256i ab = _mm256_i32gather_epi32(pixels, _mm256_add_epi32(rowA, x.b), 4);
    const __m256i ba = _mm256_i32gather_epi32(pixels, _mm256_add_epi32(rowB, x.a), 4);
    const __m256i bb = _mm256_i32gather_epi32(pixels, _mm256_add_epi32(rowB, x.b), 4);
    const __m256i across = factorsOf(x.weight), down = factorsOf(y.weight);
    const __m256i bytes = _mm256_set1_epi32(0xff);
    __m256i out = _mm256_setzero_si256();
    for (int c = 0; c < 4; ++c) {
        const __m128i shift = _mm_cvtsi32_si128(8 * c);
        const auto channel = [&](__m256i p) WIDE {
            return _mm256_and_si256(_mm256_srl_epi32(p, shift), bytes);
        };
        const __m256i top = lerpChannel(channel(aa), channel(ab), across);
        const __m256i bottom = lerpChannel(channel(ba), channel(bb), across);
        out = _mm256_or_si256(out, _mm256_sll_epi32(lerpChannel(top, bottom, down), shift));
    }
    return out;
}

// The canvas under eight points, each quad (a half) through the filter its
// `minifying` bit chooses.
WIDE inline __m256i canvasLanes(const SmudgeCopy& pass, __m256 cs, __m256 ct, __m256 w, __m256 h,
                                int minifying) {
    if (minifying == 0) return nearestLanes(pass, cs, ct, w, h);
    const __m256i linear = linearLanes(pass, cs, ct);
    if (minifying == 3) return linear;
    const __m256i nearest = nearestLanes(pass, cs, ct, w, h);
    return minifying == 1 ? _mm256_blend_epi32(nearest, linear, 0x0f)
                          : _mm256_blend_epi32(nearest, linear, 0xf0);
}

// Lanes in the order of two buffer rows (four texels of the first row,
// then four of the second), and back.
WIDE inline __m256i rowOrder(__m256i lanes) {
    return _mm256_permutevar8x32_epi32(lanes, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
}

// The copy's stop at half precision (see toHalfPrecision), lane by lane.
WIDE inline __m256 halfPrecision(__m256 x) {
    const __m256 magnitude = _mm256_and_ps(x, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)));
    const __m256 small = _mm256_cmp_ps(magnitude, _mm256_set1_ps(6.103515625e-05f), _CMP_NGE_UQ);
    // Dividing by a power of two is multiplying by its inverse, exactly.
    const __m256 step = _mm256_set1_ps(5.9604644775390625e-08f);
    const __m256 steps = _mm256_round_ps(_mm256_mul_ps(x, _mm256_set1_ps(16777216.0f)),
                                         _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256 below = _mm256_mul_ps(steps, step);
    __m256i bits = _mm256_castps_si256(x);
    bits = _mm256_add_epi32(bits, _mm256_add_epi32(_mm256_set1_epi32(0xfff),
                                                   _mm256_and_si256(_mm256_srli_epi32(bits, 13),
                                                                    _mm256_set1_epi32(1))));
    bits = _mm256_and_si256(bits, _mm256_set1_epi32(~0x1fff));
    return _mm256_blendv_ps(_mm256_castsi256_ps(bits), below, small);
}

// Floats in 0..1 to bytes, as stampUnorm8 converts them.
WIDE inline __m256i unorm8(__m256 x) {
    x = _mm256_min_ps(_mm256_max_ps(x, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    x = _mm256_add_ps(_mm256_mul_ps(x, _mm256_set1_ps(255.0f / 256.0f)), _mm256_set1_ps(32768.0f));
    return _mm256_and_si256(_mm256_castps_si256(x), _mm256_set1_epi32(0xff));
}

// The quads at (qx, qy) and (qx + 2, qy), both plain, their kinds given,
// eight lanes at a time as quad() computes each lane.
WIDE void quadPair(const SmudgeCopy& pass, int qx, int qy, int kindA, int kindB) {
    using Axis = SmudgeCopy::Axis;
    const auto column = [&](Axis axis) WIDE {
        return _mm256_set_m128(quadValues(pass, true, axis, qx + 2, qy, kindB),
                               quadValues(pass, true, axis, qx, qy, kindA));
    };
    const auto row = [&](Axis axis) WIDE {
        return _mm256_set_m128(quadValues(pass, false, axis, qx + 2, qy, kindB),
                               quadValues(pass, false, axis, qx, qy, kindA));
    };
    const __m256 ps = column(SmudgeCopy::Point), sx = column(SmudgeCopy::Sign),
                 nx = column(SmudgeCopy::Ratio), xLimit = column(SmudgeCopy::Limit);
    const __m256 pt = row(SmudgeCopy::Point), sy = row(SmudgeCopy::Sign),
                 ny = row(SmudgeCopy::Ratio), yLimit = row(SmudgeCopy::Limit);
    const float pad = pass.stamp.pad;
    const __m256 one = _mm256_set1_ps(1.0f), padLanes = _mm256_set1_ps(pad);
    const __m256 alongX =
        _mm256_blendv_ps(one, _mm256_div_ps(ny, nx), _mm256_cmp_ps(nx, padLanes, _CMP_GE_OQ));
    const __m256 alongY =
        _mm256_blendv_ps(one, _mm256_div_ps(nx, ny), _mm256_cmp_ps(ny, padLanes, _CMP_GE_OQ));
    const __m256 w = _mm256_set1_ps(float(pass.width));
    const __m256 h = _mm256_set1_ps(float(pass.height));

    const Channels first =
        channelsOf(canvasLanes(pass, ps, pt, w, h, minifyingQuads(ps, pt, w, h)));
    Channels sum = first;
    __m256 n = one;
    for (int walk = 0; walk < 2; ++walk) {
        const bool alongRows = walk == 0;
        const __m256 limit = alongRows ? xLimit : yLimit;
        const __m256 along = alongRows ? alongX : alongY;
        for (int k = 0; k < kMaxSteps; ++k) {
            const __m256 step = _mm256_set1_ps(float(k) * pad);
            const __m256 active = _mm256_cmp_ps(step, limit, _CMP_LT_OQ);
            const int activeLanes = _mm256_movemask_ps(active);
            if (activeLanes == 0) break;
            Channels value = first;
            if (k > 0) {
                const __m256 other = _mm256_mul_ps(along, step);
                const __m256 x = alongRows ? step : other, y = alongRows ? other : step;
                const __m256 cs = _mm256_sub_ps(ps, _mm256_mul_ps(sx, x));
                const __m256 ct = _mm256_sub_ps(pt, _mm256_mul_ps(sy, y));
                // A quad with no lane left walking reads nothing more.
                const int walking = (activeLanes & 0x0f ? 1 : 0) | (activeLanes & 0xf0 ? 2 : 0);
                value = channelsOf(
                    canvasLanes(pass, cs, ct, w, h, minifyingQuads(cs, ct, w, h) & walking));
            }
            for (int c = 0; c < 4; ++c)
                sum.c[c] = _mm256_add_ps(sum.c[c], _mm256_and_ps(value.c[c], active));
            n = _mm256_add_ps(n, _mm256_and_ps(one, active));
        }
    }

    const size_t side = size_t(pass.side);
    const size_t at = (size_t(qy) * side + size_t(qx)) * 4;
    const __m256 half = _mm256_set1_ps(0.5f);
    Channels old{};
    if (!pass.stamp.firstTap) {
        const auto* rows = pass.buffer.data() + at;
        old = channelsOf(
            rowOrder(_mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(rows + side * 4),
                                         reinterpret_cast<const __m128i*>(rows))));
    }
    __m256i packed = _mm256_setzero_si256();
    for (int c = 0; c < 4; ++c) {
        __m256 value = _mm256_div_ps(sum.c[c], n);
        if (!pass.stamp.firstTap)
            value = _mm256_add_ps(_mm256_mul_ps(value, half), _mm256_mul_ps(old.c[c], half));
        packed = _mm256_or_si256(packed, _mm256_slli_epi32(unorm8(halfPrecision(value)), 8 * c));
    }
    packed = rowOrder(packed);
    uint8_t* out = pass.next.data() + at;
    _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(out + side * 4),
                         reinterpret_cast<__m128i*>(out), packed);
}

} // namespace

#endif

void SmudgeCopy::quadRows(int from, int to) const {
    const int quadSide = (raster.side_ + 1) / 2;
    for (int qr = from; qr < to; ++qr) {
        const int qy = qr * 2;
        int q = 0;
#if defined(__x86_64__)
        if (wideAvailable()) {
            const uint8_t* plain = raster.plainQuads_.data() + size_t(qr) * size_t(quadSide);
            for (; q + 1 < quadSide; q += 2) {
                if (plain[q] && plain[q + 1]) {
                    quadPair(*this, q * 2, qy, plain[q], plain[q + 1]);
                } else {
                    quad(q * 2, qy);
                    quad(q * 2 + 2, qy);
                }
            }
        }
#endif
        for (; q < quadSide; ++q)
            quad(q * 2, qy);
    }
}

void SoftwareSmudgeRaster::setWideCopyForTesting(bool enabled) {
#if defined(__x86_64__)
    wideCopy = enabled;
#else
    (void)enabled;
#endif
}

void SoftwareSmudgeRaster::copy(const StampPixels& canvas, std::vector<uint8_t>& buffer,
                                const SmudgeStamp& stamp) const {
    const size_t count = size_t(side_) * size_t(side_);
    if (buffer.size() != count * 4) buffer.assign(count * 4, 0);
    // The program reads the buffer's previous contents while the pass
    // replaces them.
    thread_local std::vector<uint8_t> next;
    next = buffer;
    const SmudgeCopy pass(*this, canvas, buffer, next, stamp);
    const int quadRows = (side_ + 1) / 2;
    // The steps a walk takes at most: towards the centre, at most half the
    // square, by the radius.
    const float reach = std::min(0.5f, stamp.radius);
    const bool inlined = !(reach / stamp.pad > float(kInlineSteps));
    const int bands = inlined ? 1 : kBands;
    const int rows = (quadRows + bands - 1) / bands;
    sys::concurrentLoop(size_t(bands), [&](size_t band) {
        const int from = int(band) * rows;
        pass.quadRows(from, std::min(quadRows, from + rows));
    });
    buffer.swap(next);
}

void SoftwareSmudgeRaster::back(const StampPixels& canvas, const std::vector<uint8_t>& buffer,
                                const SmudgeStamp& stamp) {
    const gfx::Rect& q = stamp.square;
    const QuadSetup quad = setUp(
        {float(q.minX()), float(q.maxX()), float(q.minX()), float(q.maxX())},
        {float(q.minY()), float(q.minY()), float(q.maxY()), float(q.maxY())}, width_, height_);
    const int left = std::max(quad.left, canvas.x);
    const int right = std::min(quad.right, canvas.x + canvas.width - 1);
    const int bottom = std::max(quad.bottom, canvas.y);
    const int top = std::min(quad.top, canvas.y + canvas.height - 1);
    if (left > right || bottom > top) return;

    // The canvas as it was, around the square: the pass reads it while it
    // writes.
    const std::array<int, 4> around = reach(q);
    StampPixels before{nullptr, std::max(around[0], canvas.x), std::max(around[1], canvas.y), 0, 0};
    before.width = std::min(around[0] + around[2], canvas.x + canvas.width) - before.x;
    before.height = std::min(around[1] + around[3], canvas.y + canvas.height) - before.y;
    if (before.width <= 0 || before.height <= 0) return;
    before_.resize(size_t(before.width) * size_t(before.height) * 4);
    for (int row = 0; row < before.height; ++row)
        std::copy_n(canvas.pixels + (size_t(before.y - canvas.y + row) * size_t(canvas.width) +
                                     size_t(before.x - canvas.x)) *
                                        4,
                    size_t(before.width) * 4,
                    before_.data() + size_t(row) * size_t(before.width) * 4);
    before.pixels = before_.data();

    const StampPixels smudge{const_cast<uint8_t*>(buffer.data()), 0, 0, side_, side_};
    const float w0 = float(mask_.levels[0].width), h0 = float(mask_.levels[0].height);
    const int lastLevel = int(mask_.levels.size()) - 1;
    for (int py = bottom; py <= top; ++py) {
        uint8_t* pixel =
            canvas.pixels +
            (size_t(py - canvas.y) * size_t(canvas.width) + size_t(left - canvas.x)) * 4;
        for (int px = left; px <= right; ++px, pixel += 4) {
            const int i = quad.triangleAt(px, py);
            if (i < 0) continue;
            const Triangle& tri = quad.triangles[i];
            const float s = tri.s.at(px, py), t = tri.t.at(px, py);
            // The mask's level of detail from the differences across the
            // pixel's 2 × 2 quad.
            const int qx = px & ~1, qy = py & ~1;
            const float s00 = tri.s.at(qx, qy), s10 = tri.s.at(qx + 1, qy),
                        s01 = tri.s.at(qx, qy + 1);
            const float t00 = tri.t.at(qx, qy), t10 = tri.t.at(qx + 1, qy),
                        t01 = tri.t.at(qx, qy + 1);
            const float dsdx = (s10 - s00) * w0, dtdx = (t10 - t00) * h0;
            const float dsdy = (s01 - s00) * w0, dtdy = (t01 - t00) * h0;
            const float rho2 = std::max(dsdx * dsdx + dtdx * dtdx, dsdy * dsdy + dtdy * dtdy);
            const float lod = stampLog2(rho2) * 0.5f;
            int level = 0, weight = -1;
            if (lod > 0) {
                const float whole = std::floor(lod);
                if (int(whole) >= lastLevel) {
                    level = lastLevel;
                } else {
                    level = int(whole);
                    weight = int((lod - whole) * 256.0f);
                }
            }
            const float m = texel_[size_t(maskAt(s, t, level, weight))];
            int src[4], dst[4];
            sample(smudge, side_, side_, s, t, src);
            sample(before, width_, height_, stamp.origin[0] + s * stamp.size[0],
                   stamp.origin[1] + t * stamp.size[1], dst);
            const float srcA = texel_[size_t(src[3])], dstA = texel_[size_t(dst[3])];
            const float r = srcA / (srcA + dstA + 0.01f) * m;
            // Unlike the copy's, this program's result reaches the bytes
            // without a stop at half precision (measured on the renderer).
            for (int c = 0; c < 4; ++c)
                pixel[c] =
                    stampUnorm8(texel_[size_t(src[c])] * r + texel_[size_t(dst[c])] * (1.0f - r));
        }
    }
}

void SoftwareSmudgeRaster::run(const StampPixels& canvas, std::vector<uint8_t>& buffer,
                               const std::vector<SmudgeStamp>& stamps) {
    for (const SmudgeStamp& stamp : stamps) {
        copy(canvas, buffer, stamp);
        back(canvas, buffer, stamp);
    }
}
