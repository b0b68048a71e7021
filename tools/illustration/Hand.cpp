/*
 * Draws the pointing hand and the two gesture marks, each inside a context state saved on entry
 * and restored on return. drawHand moves the origin to the touched point, turns and scales it,
 * then paints rounded rectangles in a fixed unit space, each filled and then outlined in ink. The
 * marks stroke circle arcs, built as polylines, in the accent colour.
 */
#include "tools/illustration/Hand.h"

#include "tools/illustration/Palette.h"

#include <cmath>
#include <numbers>

namespace illustration {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMarkLine = 7;

gfx::Path rounded(double x, double y, double w, double h, double r) {
    gfx::Path p;
    p.addRoundedRect({x, y, w, h}, r);
    return p;
}

// Fills the shape, then strokes it with whatever stroke colour and width the context already
// holds.
void part(gfx::Context& c, const gfx::Path& shape, const gfx::Color& fill) {
    c.setFillColor(fill);
    c.fillPath(shape);
    c.strokePath(shape);
}

// Approximates the arc by 73 points from angle from to angle to, in radians; with y down,
// increasing angles turn clockwise.
gfx::Path arc(gfx::Point centre, double radius, double from, double to) {
    gfx::Path p;
    constexpr int kSteps = 72;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = from + (to - from) * i / kSteps;
        const gfx::Point q{centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)};
        if (i == 0)
            p.moveTo(q);
        else
            p.lineTo(q);
    }
    return p;
}

} // namespace

void drawHand(gfx::Context& c, gfx::Point tip, double angle, double size, double outline) {
    using namespace palette;
    c.save();
    c.translate(tip.x, tip.y);
    c.rotate(angle);
    c.scaleBy(size, size);
    c.setStrokeColor(kInk);
    // The width is divided by the scale so the outline comes out outline units wide once scaled.
    c.setLineWidth(outline / size);
    c.setLineJoin(gfx::LineJoin::Round);
    c.setLineCap(gfx::LineCap::Round);
    // Back to front: the sleeve, the palm, the folded fingers, the thumb,
    // the pointing finger and its nail.
    part(c, rounded(-34, 258, 168, 120, 14), kSky);
    part(c, rounded(-42, 116, 160, 162, 44), kCream);
    for (int i = 0; i < 3; ++i)
        part(c, rounded(22 + i * 32.0, 112, 36, 74, 18), kCream);
    // The thumb is turned −0.5 radians about (−30, 196) inside its own save and restore, so the
    // rotation does not reach the parts drawn after it.
    c.save();
    c.translate(-30, 196);
    c.rotate(-0.5);
    part(c, rounded(-22, -60, 44, 104, 22), kCream);
    c.restore();
    // The pointing finger, 46 units wide, with its rounded top 6 units above the origin, so the
    // touched point falls in its pad.
    part(c, rounded(-23, -6, 46, 176, 23), kCream);
    part(c, rounded(-12, 2, 24, 28, 11), kWhite);
    c.restore();
}

void drawLongPressMark(gfx::Context& c, gfx::Point at, double size) {
    c.save();
    c.setStrokeColor(palette::kAccent);
    c.setLineCap(gfx::LineCap::Round);
    c.setLineWidth(kMarkLine * size);
    c.strokePath(arc(at, 48 * size, 0, 2 * kPi));
    // A three-quarter turn from the top (−π/2) clockwise through right and bottom to the left (π);
    // the round caps round off its open ends.
    c.strokePath(arc(at, 70 * size, -kPi / 2, kPi));
    c.restore();
}

void drawDoubleTapMark(gfx::Context& c, gfx::Point at, double size) {
    c.save();
    c.setStrokeColor(palette::kAccent);
    c.setLineWidth(kMarkLine * size);
    c.strokePath(arc(at, 44 * size, 0, 2 * kPi));
    c.strokePath(arc(at, 70 * size, 0, 2 * kPi));
    c.restore();
}

} // namespace illustration
