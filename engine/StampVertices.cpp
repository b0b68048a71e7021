/*
 * Builds stamp vertex data on the processor from the stroke's per-stamp lists. Each stamp becomes
 * a square of its size about its point, turned by its angle, with an integral bounding rectangle.
 * stampStrip joins those squares into one triangle strip, while stampQuadVertices and
 * writeStampQuads lay them out as separate four-vertex quads that stampTriangleIndices indexes as
 * a triangle list; all three share the corner order and the x, y, u, v, optional centre, alpha
 * layout. oilRibbon lays out a band of right, centre and left points instead. Every size check
 * goes through fits, which keeps float counts within a signed 32-bit byte size.
 */
#include "engine/StampVertices.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Rotates p about centre by the angle whose cosine and sine are c and s; with c = 1 and s = 0 the
// point comes back as centre plus its offset.
gfx::Point turned(gfx::Point p, gfx::Point centre, double c, double s) {
    const double x = p.x - centre.x;
    const double y = p.y - centre.y;
    return {centre.x + x * c - y * s, centre.y + x * s + y * c};
}

// Leaves room for the vertex count and the byte size of a buffer.
bool fits(std::size_t count, std::size_t perItem) {
    // This limit is the most floats whose byte size fits int32_t. Testing count ≤ limit / perItem
    // checks count × perItem ≤ limit without the product overflowing; every caller here passes a
    // nonzero perItem.
    constexpr std::size_t limit = std::numeric_limits<int32_t>::max() / sizeof(float);
    return count == 0 || count <= limit / perItem;
}

} // namespace

StampQuad stampQuad(gfx::Point centre, float size, float angle) {
    // For example, centre (10, 10) with size 4 gives h = 2 and a square from 8 to 12 on both axes,
    // with the maximum taken as the minimum plus size.
    const double h = double(size) / 2;
    const double minX = centre.x - h, minY = centre.y - h;
    const double maxX = minX + double(size), maxY = minY + double(size);
    // An unturned stamp (the usual case) skips the sine and cosine; the
    // corners still go through the same arithmetic, so they come out the
    // same to the last bit.
    const bool turnedAtAll = angle != 0;
    const double c = turnedAtAll ? std::cos(double(angle)) : 1.0;
    const double s = turnedAtAll ? std::sin(double(angle)) : 0.0;
    StampQuad quad;
    quad.corners = {turned({minX, minY}, centre, c, s), turned({maxX, minY}, centre, c, s),
                    turned({minX, maxY}, centre, c, s), turned({maxX, maxY}, centre, c, s)};
    double x0 = quad.corners[0].x, x1 = x0, y0 = quad.corners[0].y, y1 = y0;
    for (const auto& p : quad.corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // The bounds come from all four turned corners, so a turned box is wider than the side: size 4
    // turned by π/4 spans about 5.66 before being made integral.
    quad.bounds = gfx::Rect(x0, y0, x1 - x0, y1 - y0).integral();
    return quad;
}

std::array<float, 20> stampVertices(const StampQuad& quad, float alpha) {
    // In this corner order a four-vertex strip covers the square with triangles (0, 1, 2) and (1,
    // 2, 3).
    static constexpr float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    std::array<float, 20> v{};
    for (int i = 0; i < 4; ++i) {
        v[size_t(i) * 5 + 0] = float(quad.corners[size_t(i)].x);
        v[size_t(i) * 5 + 1] = float(quad.corners[size_t(i)].y);
        v[size_t(i) * 5 + 2] = uv[i][0];
        v[size_t(i) * 5 + 3] = uv[i][1];
        v[size_t(i) * 5 + 4] = alpha;
    }
    return v;
}

std::optional<StampStrip> stampStrip(const WDStrokePoints& points, const WDStrokeNumbers& sizes,
                                     const WDStrokeNumbers& angles, const WDStrokeNumbers& alphas,
                                     std::size_t first, std::size_t count, bool withCentres) {
    const std::size_t available =
        std::min({points.size(), sizes.size(), angles.size(), alphas.size()});
    // Comparing count with available − first keeps first + count from overflowing.
    if (first > available || count > available - first) return std::nullopt;
    StampStrip strip;
    strip.floatsPerVertex = withCentres ? 7 : 5;
    strip.stampCount = count;
    // Zero stamps give an empty strip, not nothing.
    if (count == 0) return strip;
    const auto per = std::size_t(strip.floatsPerVertex);
    // Six vertices per stamp is an upper bound on the 6n − 2 vertices actually written.
    if (!fits(count, 6 * per)) return std::nullopt;
    strip.vertices.reserve((6 * count - 2) * per);
    for (std::size_t i = first; i < first + count; ++i) {
        // A point with no value places its stamp at (0, 0).
        const gfx::Point centre = points[i] ? *points[i] : gfx::Point{};
        const StampQuad quad = stampQuad(centre, sizes[i], angles[i]);
        strip.bounds = strip.bounds.unionIgnoringZero(quad.bounds);
        const auto four = stampVertices(quad, alphas[i]);
        const auto push = [&](int corner) {
            const float* v = four.data() + corner * 5;
            // Only x, y, u and v are copied here, with the alpha held back for last, so the
            // centre, when asked for, lands between them as the seven-float layout needs.
            strip.vertices.insert(strip.vertices.end(), v, v + 4);
            if (withCentres) {
                strip.vertices.push_back(float(centre.x));
                strip.vertices.push_back(float(centre.y));
            }
            strip.vertices.push_back(v[4]);
        };
        // Each stamp after the first repeats its first corner, and each stamp before the last
        // repeats its last corner, which makes the empty joining triangles. Two stamps therefore
        // give 4 + 1 + 1 + 4 = 10 vertices, that is 6n − 2.
        if (i != first) push(0);
        for (int corner = 0; corner < 4; ++corner)
            push(corner);
        if (i + 1 != first + count) push(3);
    }
    return strip;
}

gfx::Rect writeStampQuads(const WDStrokePoints& points, const WDStrokeNumbers& sizes,
                          const WDStrokeNumbers& angles, const WDStrokeNumbers& alphas,
                          std::size_t first, std::size_t count, bool withCentres, float* out) {
    static constexpr float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    gfx::Rect bounds;
    // No checks are made here, so the caller must have checked the list lengths and stampQuadsFit;
    // out advances 20 or 28 floats per stamp.
    for (std::size_t i = first; i < first + count; ++i) {
        const gfx::Point centre = points[i] ? *points[i] : gfx::Point{};
        const StampQuad quad = stampQuad(centre, sizes[i], angles[i]);
        bounds = bounds.unionIgnoringZero(quad.bounds);
        const float alpha = alphas[i];
        for (std::size_t corner = 0; corner < 4; ++corner) {
            *out++ = float(quad.corners[corner].x);
            *out++ = float(quad.corners[corner].y);
            *out++ = uv[corner][0];
            *out++ = uv[corner][1];
            if (withCentres) {
                *out++ = float(centre.x);
                *out++ = float(centre.y);
            }
            *out++ = alpha;
        }
    }
    return bounds;
}

// With centres one stamp takes 28 floats, so at most 536870911 / 28 = 19173961 stamps pass the
// vertex check.
bool stampQuadsFit(std::size_t count, bool withCentres) {
    // Six indices a stamp must fit the draw's count as well.
    return fits(count, 4 * std::size_t(withCentres ? 7 : 5)) && fits(count, 6);
}

std::optional<gfx::Rect>
stampQuadVertices(const WDStrokePoints& points, const WDStrokeNumbers& sizes,
                  const WDStrokeNumbers& angles, const WDStrokeNumbers& alphas, std::size_t first,
                  std::size_t count, bool withCentres, std::vector<float>& vertices) {
    const std::size_t available =
        std::min({points.size(), sizes.size(), angles.size(), alphas.size()});
    if (first > available || count > available - first) return std::nullopt;
    if (!stampQuadsFit(count, withCentres)) return std::nullopt;
    // Resizing, rather than appending, overwrites earlier contents and keeps the caller's
    // capacity. Zero stamps give an empty vector and an empty rectangle, not nothing.
    vertices.resize(4 * std::size_t(withCentres ? 7 : 5) * count);
    return writeStampQuads(points, sizes, angles, alphas, first, count, withCentres,
                           vertices.data());
}

namespace {

template <typename Index>
void writeTriangleIndices(std::size_t count, std::vector<Index>& indices) {
    indices.resize(6 * count);
    Index* out = indices.data();
    for (std::size_t i = 0; i < count; ++i) {
        // For example, quad 1 gets 4, 5, 6, 6, 5, 7. As uint16_t the base of quad 16384 would wrap
        // to 0, which is why the short overload clamps the count.
        const auto base = Index(4 * i);
        *out++ = base;
        *out++ = Index(base + 1);
        *out++ = Index(base + 2);
        *out++ = Index(base + 2);
        *out++ = Index(base + 1);
        *out++ = Index(base + 3);
    }
}

} // namespace

void stampTriangleIndices(std::size_t count, std::vector<uint32_t>& indices) {
    writeTriangleIndices(count, indices);
}

void stampTriangleIndices(std::size_t count, std::vector<uint16_t>& indices) {
    // Asking for more than kMaxShortIndexedQuads quads yields indices for only that many, so a
    // draw must not reach past them.
    writeTriangleIndices(std::min<std::size_t>(count, kMaxShortIndexedQuads), indices);
}

std::optional<OilRibbon>
oilRibbon(const WDStrokePoints& points, const WDStrokeNumbers& angles, const WDStrokeNumbers& sizes,
          const WDStrokeNumbers& alphas, const std::vector<gfx::Point>& inleft,
          const std::vector<gfx::Point>& inspine, const std::vector<gfx::Point>& inright,
          const std::vector<gfx::Point>& outleft, const std::vector<gfx::Point>& outspine,
          const std::vector<gfx::Point>& outright, const WDStrokeNumbers& inalpha,
          const WDStrokeNumbers& outalpha) {
    // Every list supplies one entry per stamp: the ribbon is as long as the
    // shortest of them.
    const std::size_t n =
        std::min({points.size(), angles.size(), sizes.size(), alphas.size(), inleft.size(),
                  inspine.size(), inright.size(), outleft.size(), outspine.size(), outright.size(),
                  inalpha.size(), outalpha.size()});
    OilRibbon ribbon;
    ribbon.stampCount = n;
    // No stamps give an empty ribbon with a zero rectangle, not nothing.
    if (n == 0) return ribbon;
    // Each stamp takes four vertices of ten floats.
    if (!fits(n, 40)) return std::nullopt;
    ribbon.vertices.assign(4 * n * 10, 0.0f);
    double minX = 1000000, minY = 1000000, maxX = 0, maxY = 0;
    const auto include = [&](gfx::Point p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    };
    const auto put = [&](std::size_t vertex, gfx::Point position, gfx::Point in, gfx::Point out,
                         std::size_t i) {
        float* v = ribbon.vertices.data() + vertex * 10;
        v[0] = float(position.x);
        v[1] = float(position.y);
        v[2] = float(in.x);
        v[3] = float(in.y);
        v[4] = float(out.x);
        v[5] = float(out.y);
        v[6] = inalpha[i];
        v[7] = outalpha[i];
        v[8] = alphas[i];
        v[9] = alphas[i];
    };
    for (std::size_t i = 0; i < n; ++i) {
        const gfx::Point centre = points[i] ? *points[i] : gfx::Point{};
        // Unlike stampQuad, every stamp computes the sine and cosine here, angle zero included.
        const double c = std::cos(double(angles[i])), s = std::sin(double(angles[i]));
        const double h = double(sizes[i]) / 2;
        // right and left lie h either side of the centre, across the stamp; before turning they
        // sit h below and above it in y.
        const gfx::Point right = turned({centre.x, centre.y - h}, centre, c, s);
        const gfx::Point left = turned({centre.x, centre.y + h}, centre, c, s);
        include(right);
        include(left);
        include(centre);
        // The first 2n vertices run forward along the stroke as right then centre, and the last 2n
        // run back as centre then left, so the ribbon goes out on one side and returns on the
        // other. For n = 2 the order is right0, centre0, right1, centre1, centre1, left1, centre0,
        // left0.
        put(2 * i, right, inright[i], outright[i], i);
        put(2 * i + 1, centre, inspine[i], outspine[i], i);
        put(4 * n - 2 - 2 * i, centre, inspine[i], outspine[i], i);
        put(4 * n - 1 - 2 * i, left, inleft[i], outleft[i], i);
    }
    ribbon.bounds = gfx::Rect(minX, minY, maxX - minX, maxY - minY).integral();
    return ribbon;
}
