#include "engine/SoftwareSmudgeRaster.h"

#include "engine/SoftwareStampRows.h"
#include "platform/sys/ConcurrentLoop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kSubpixelBits = 8;
constexpr int64_t kSubpixels = int64_t(1) << kSubpixelBits;
// The copy program's bound on its walks toward the square's centre.
constexpr int kMaxSteps = 512;
// Rows of 2 × 2 quads a thread takes at a time: one, so that a helper held
// up on a busy machine holds up little (measured best of 1, 3 and 13).
constexpr int kBandRows = 1;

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
        const float dx01 = X[a] - X[b], dy01 = Y[a] - Y[b];
        const float dx20 = X[c] - X[a], dy20 = Y[c] - Y[a];
        const float oneOverArea = 1.0f / (dx01 * dy20 - dx20 * dy01);
        const auto plane = [&](const float(&value)[4]) {
            const float va = value[a], vb = value[b], vc = value[c];
            const float da01 = va - vb, da20 = vc - va;
            Plane p;
            p.dadx = (da01 * dy20 - dy01 * da20) * oneOverArea;
            p.dady = (dx01 * da20 - da01 * dx20) * oneOverArea;
            p.a0 = va - (p.dadx * X[a] + p.dady * Y[a]);
            return p;
        };
        tri.s = plane(kU);
        tri.t = plane(kV);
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

void SoftwareSmudgeRaster::copy(const StampPixels& canvas, std::vector<uint8_t>& buffer,
                                const SmudgeStamp& stamp) const {
    const size_t count = size_t(side_) * size_t(side_);
    if (buffer.size() != count * 4) buffer.assign(count * 4, 0);
    // The program reads the buffer's previous contents while the pass
    // replaces them.
    std::vector<uint8_t> next(buffer);
    const StampPixels previous{buffer.data(), 0, 0, side_, side_};
    const float orgX = stamp.origin[0], orgY = stamp.origin[1];
    const float smW = stamp.size[0], smH = stamp.size[1];
    const float pad = stamp.pad, radius = stamp.radius;
    const int quadRows = (side_ + 1) / 2;
    const int bands = (quadRows + kBandRows - 1) / kBandRows;
    // Nearest texels are read within the canvas and the pixels given.
    const int lowX = std::max(0, canvas.x), highX = std::min(width_, canvas.x + canvas.width) - 1;
    const int lowY = std::max(0, canvas.y), highY = std::min(height_, canvas.y + canvas.height) - 1;
    const float w = float(width_), h = float(height_);
    const size_t stride = size_t(canvas.width);
    const auto nearest = [&](float cs, float ct) {
        const float fx = cs * w, fy = ct * h;
        int x = int(fx), y = int(fy);
        x -= float(x) > fx;
        y -= float(y) > fy;
        x = std::clamp(x, lowX, highX);
        y = std::clamp(y, lowY, highY);
        return canvas.pixels + (size_t(y - canvas.y) * stride + size_t(x - canvas.x)) * 4;
    };
    // What the program works out from a texel's coordinates alone: u runs
    // along the columns and v along the rows (see the constructor).
    std::vector<float> columns[2], rows[2];
    const auto axis = [&](float* out, float uv, float org, float span) {
        const float d = uv - 0.5f;
        out[0] = org + uv * span;
        out[1] = signOf(d) * span;
        out[2] = std::fabs(d) / (2.0f * pad);
        out[3] = std::min(std::fabs(d), radius);
        out[4] = uv;
    };
    for (int plane = 0; plane < 2; ++plane) {
        columns[plane].resize(size_t(side_) * 5);
        rows[plane].resize(size_t(side_) * 5);
        for (size_t i = 0; i < size_t(side_); ++i) {
            axis(&columns[plane][i * 5], columnU_[plane][i], orgX, smW);
            axis(&rows[plane][i * 5], rowV_[plane][i], orgY, smH);
        }
    }
    sys::concurrentLoop(size_t(bands), [&](size_t band) {
        const int quadRowEnd = std::min(quadRows, int(band + 1) * kBandRows);
        for (int qy = int(band) * kBandRows * 2; qy < quadRowEnd * 2; qy += 2)
            for (int qx = 0; qx < side_; qx += 2) {
                // Every lane's values, covered or not: a quad's uncovered
                // pixels still take part in its differences.
                size_t at[kLanes];
                bool covered[kLanes];
                const float* column[kLanes];
                const float* row[kLanes];
                float ps[kLanes], pt[kLanes], sx[kLanes], sy[kLanes], alongX[kLanes],
                    alongY[kLanes], xLimit[kLanes], yLimit[kLanes], n[kLanes];
                Rgba sum[kLanes], first[kLanes];
                for (int l = 0; l < kLanes; ++l) {
                    const int x = std::min(qx + (l & 1), side_ - 1);
                    const int y = std::min(qy + (l >> 1), side_ - 1);
                    at[l] = size_t(y) * size_t(side_) + size_t(x);
                    covered[l] = covered_[at[l]] && x == qx + (l & 1) && y == qy + (l >> 1);
                    column[l] = &columns[planeOf_[at[l]]][size_t(x) * 5];
                    row[l] = &rows[planeOf_[at[l]]][size_t(y) * 5];
                    ps[l] = column[l][0];
                    sx[l] = column[l][1];
                    xLimit[l] = column[l][3];
                    pt[l] = row[l][0];
                    sy[l] = row[l][1];
                    yLimit[l] = row[l][3];
                    const float nx = column[l][2], ny = row[l][2];
                    // The program's ny / nx * x is (ny / nx) × x: the
                    // quotient is the same on every step.
                    alongX[l] = nx >= pad ? ny / nx : 1.0f;
                    alongY[l] = ny >= pad ? nx / ny : 1.0f;
                    n[l] = 1;
                }
                const auto texelAt = [&](bool linear, float cs, float ct) {
                    if (!linear) return Rgba::of(texel_.data(), nearest(cs, ct));
                    int texel[4];
                    sample(canvas, width_, height_, cs, ct, texel);
                    const uint8_t bytes[4] = {uint8_t(texel[0]), uint8_t(texel[1]),
                                              uint8_t(texel[2]), uint8_t(texel[3])};
                    return Rgba::of(texel_.data(), bytes);
                };
                // The texel under each lane at the square's own point: the
                // first read, and again each walk's first step (which
                // moves by zero).
                {
                    const bool linear = minifies(ps, pt);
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
                        const bool linear = minifies(cs, ct);
                        for (int l = 0; l < kLanes; ++l) {
                            if (!active[l]) continue;
                            sum[l] = sum[l] + texelAt(linear, cs[l], ct[l]);
                            n[l] += 1;
                        }
                    }
                };
                walk(xLimit, alongX, true);
                walk(yLimit, alongY, false);
                for (int l = 0; l < kLanes; ++l) {
                    if (!covered[l]) continue;
                    Rgba value = sum[l] / n[l];
                    if (!stamp.firstTap) {
                        Rgba old;
                        if (previousDirect_[at[l]]) {
                            old = Rgba::of(texel_.data(), buffer.data() + at[l] * 4);
                        } else {
                            int texel[4];
                            sample(previous, side_, side_, column[l][4], row[l][4], texel);
                            const uint8_t bytes[4] = {uint8_t(texel[0]), uint8_t(texel[1]),
                                                      uint8_t(texel[2]), uint8_t(texel[3])};
                            old = Rgba::of(texel_.data(), bytes);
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
