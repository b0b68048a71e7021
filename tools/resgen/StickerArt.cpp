/*
 * Records a sticker's parts as an ordered list of ops and renders them on a 512-unit grid, along
 * with the shape helpers the motifs build their paths from. body and band mark an op as part of
 * the silhouette, fill and line do not, and width 0 means a filled path while any other width
 * means a stroke of that width. render scales the grid to the pixel side, mirrors on request,
 * paints the grown silhouette in white, then in the rim colour, and last every op in its own
 * colour in insertion order. The shapes helpers wrap the path library, and crescents and arcs are
 * sampled into polylines.
 */
#include "tools/resgen/StickerArt.h"

#include "platform/gfx/Context.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace resgen {

void StickerArt::body(const gfx::Path& shape, const gfx::Color& fill) {
    ops_.push_back({shape, fill, 0, true});
}

void StickerArt::band(const gfx::Path& line, double width, const gfx::Color& colour) {
    ops_.push_back({line, colour, width, true});
}

void StickerArt::fill(const gfx::Path& shape, const gfx::Color& colour) {
    ops_.push_back({shape, colour, 0, false});
}

void StickerArt::line(const gfx::Path& line, const gfx::Color& colour, double width) {
    ops_.push_back({line, colour, width, false});
}

gfx::ImagePtr StickerArt::render(double side, bool mirrored) const {
    auto context = gfx::Context::imageContext({side, side});
    auto& c = *context;
    // Scaling comes first so every later coordinate is in grid units; side 256 gives half a pixel
    // per unit.
    c.scaleBy(side / kGrid, side / kGrid);
    if (mirrored) {
        // Move then flip: x maps to 512 - x, so the mirrored motif stays on the grid.
        c.translate(kGrid, 0);
        c.scaleBy(-1, 1);
    }
    c.setLineCap(gfx::LineCap::Round);
    c.setLineJoin(gfx::LineJoin::Round);
    // The silhouette grown by `grow` units in one colour: a filled part
    // with its outline stroked twice as wide, a band widened on both sides.
    auto silhouette = [&](double grow, const gfx::Color& colour) {
        c.setFillColor(colour);
        c.setStrokeColor(colour);
        for (const Op& op : ops_) {
            if (!op.silhouette) continue;
            if (op.width == 0) c.fillPath(op.path);
            c.setLineWidth(op.width + 2 * grow);
            c.strokePath(op.path);
        }
    };
    // White grows by 25.6 + 12.8 = 38.4 units and the rim by 12.8 over it, leaving 25.6 units of
    // white showing beyond the rim; painting in the other order would hide the rim.
    silhouette(kBorder + kRimWidth, palette::kWhite);
    silhouette(kRimWidth, rim_);
    // Body parts are painted again here in their own colours over the rim pass, then details; each
    // op covers those added before it.
    for (const Op& op : ops_) {
        if (op.width == 0) {
            c.setFillColor(op.colour);
            c.fillPath(op.path);
        } else {
            c.setStrokeColor(op.colour);
            c.setLineWidth(op.width);
            c.strokePath(op.path);
        }
    }
    return c.makeImage();
}

namespace shapes {

namespace {

constexpr double kPi = std::numbers::pi;

gfx::Point onCircle(double cx, double cy, double r, double angle) {
    return {cx + r * std::cos(angle), cy + r * std::sin(angle)};
}

// Points of an arc, `steps` segments, both ends included.
void addArcPoints(std::vector<gfx::Point>& points, double cx, double cy, double r, double from,
                  double to, int steps) {
    // steps + 1 points, both ends included, so the 64 steps of arc give 65 points.
    for (int i = 0; i <= steps; ++i)
        points.push_back(onCircle(cx, cy, r, from + (to - from) * i / steps));
}

// The first point starts the path and each later one joins it by a straight line; an empty list
// gives an empty path.
gfx::Path through(const std::vector<gfx::Point>& points, bool closed) {
    gfx::Path p;
    for (size_t i = 0; i < points.size(); ++i)
        if (i == 0)
            p.moveTo(points[i]);
        else
            p.lineTo(points[i]);
    if (closed) p.closeSubpath();
    return p;
}

} // namespace

gfx::Path circle(double cx, double cy, double r) { return ellipse(cx, cy, r, r); }

gfx::Path ellipse(double cx, double cy, double rx, double ry) {
    return gfx::Path::ellipse({cx - rx, cy - ry, 2 * rx, 2 * ry});
}

gfx::Path roundedRect(double x, double y, double w, double h, double r) {
    gfx::Path p;
    p.addRoundedRect({x, y, w, h}, r);
    return p;
}

gfx::Path polygon(std::initializer_list<gfx::Point> points) {
    return through(std::vector<gfx::Point>(points), true);
}

gfx::Path polyline(std::initializer_list<gfx::Point> points) {
    return through(std::vector<gfx::Point>(points), false);
}

gfx::Path star(double cx, double cy, int points, double outer, double inner, double angle) {
    std::vector<gfx::Point> corners;
    // 2 × points corners π / points apart, outer radius at even indices: 5 points give 10 corners
    // 36° apart, the first tip at `angle`.
    for (int i = 0; i < 2 * points; ++i)
        corners.push_back(onCircle(cx, cy, i % 2 == 0 ? outer : inner, angle + i * kPi / points));
    return through(corners, true);
}

gfx::Path turnedEllipse(double cx, double cy, double rx, double ry, double angle) {
    // Built at the origin so the turn is about the ellipse's own centre, then moved to (cx, cy).
    return ellipse(0, 0, rx, ry)
        .transformed(gfx::AffineTransform::rotation(angle).concat(
            gfx::AffineTransform::translation(cx, cy)));
}

gfx::Path crescent(double cx, double cy, double r, double bx, double by, double br) {
    // a is the distance from the first centre to the chord through the crossing points. Example: r
    // = br = 1, d = 1 gives a = 0.5 and alpha = acos(0.5) = 60°.
    const double d = std::hypot(bx - cx, by - cy);
    // Where the circles cross: a along the line of centres from the first.
    const double a = (r * r - br * br + d * d) / (2 * d);
    // alpha and beta are the half-angles of that chord seen from each centre; the clamps keep acos
    // defined when the circles do not cross, giving 0 or π.
    const double alpha = std::acos(std::clamp(a / r, -1.0, 1.0));
    const double beta = std::acos(std::clamp((d - a) / br, -1.0, 1.0));
    const double towardsB = std::atan2(by - cy, bx - cx);
    const double towardsA = towardsB + kPi;
    std::vector<gfx::Point> points;
    // The first circle's arc away from the second, then the second's arc
    // inside the first, back to the start.
    addArcPoints(points, cx, cy, r, towardsB + alpha, towardsB + 2 * kPi - alpha, 96);
    // Runs backwards across the side of the second circle facing the first, so the outline ends
    // where it began and closes cleanly.
    addArcPoints(points, bx, by, br, towardsA + beta, towardsA - beta, 96);
    return through(points, true);
}

// 64 segments whatever the sweep, so a short arc is sampled more finely than a long one.
gfx::Path arc(double cx, double cy, double r, double from, double to) {
    std::vector<gfx::Point> points;
    addArcPoints(points, cx, cy, r, from, to, 64);
    return through(points, false);
}

} // namespace shapes

} // namespace resgen
