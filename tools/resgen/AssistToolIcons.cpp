// The assist tools' buttons: the compasses, the fill bucket, the roller
// paint, the cutter, the gradient and the text tool, each an off and an on
// look of one drawing, beside the ruler of the tool bar.

#include "tools/resgen/Glyph.h"
#include "tools/resgen/GlyphIcons.h"
#include "tools/resgen/GlyphMarks.h"

#include <cmath>
#include <numbers>

namespace resgen {

namespace {

constexpr double kPi = std::numbers::pi;
// Twice the largest side the assist button is shown at.
constexpr int kSide = 120;

gfx::Point along(gfx::Point from, gfx::Point to, double t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

// A pair of compasses standing open: a knob and hinge, a needle leg and a
// pencil leg, and the arc that holds them apart.
void compasses(Glyph& g) {
    g.fill(Glyph::roundedRect({55, 16, 10, 14}, 3));
    g.fill(Glyph::circle({60, 34}, 10));
    const gfx::Point left{32, 90}, right{88, 90};
    g.stroke(Glyph::line({56, 40}, left));
    g.stroke(Glyph::line({64, 40}, right));
    // The needle goes on in the line of its leg.
    g.stroke(Glyph::line(left, along({56, 40}, left, 1.2)), Glyph::kDetail);
    // The pencil's sharpened tip.
    const double angle = std::atan2(right.y - 40, right.x - 64);
    g.arrowHead(along({64, 40}, right, 1.24), angle, 16, 12);
    gfx::Path arc;
    arc.addArc({60, 34}, 38, kPi * 0.66, kPi * 0.34, true);
    g.stroke(arc, Glyph::kDetail);
}

// A paint bucket tipped to the right, its paint running over the lip.
void fillBucket(Glyph& g) {
    auto& c = g.context();
    c.save();
    c.translate(52, 60);
    c.rotate(kPi * 0.22);
    g.stroke(Glyph::polyline({{-25, -24}, {-19, 28}, {19, 28}, {25, -24}}, true));
    gfx::Path handle;
    handle.addArc({0, -24}, 22, kPi, 0, false);
    g.stroke(handle, Glyph::kSecondary);
    c.restore();
    // A drop falling from the lip.
    gfx::Path drop;
    drop.moveTo({90, 66});
    drop.curveTo({94, 76}, {100, 82}, {100, 90});
    drop.addArc({90, 90}, 10, 0, kPi, false);
    drop.curveTo({80, 82}, {86, 76}, {90, 66});
    drop.closeSubpath();
    g.fill(drop);
}

// A paint roller: the roller on top, its frame bending down to a handle.
void roller(Glyph& g) {
    g.stroke(Glyph::roundedRect({20, 18, 70, 28}, 8));
    g.stroke(Glyph::polyline({{90, 32}, {100, 32}, {100, 60}, {60, 60}, {60, 72}}),
             Glyph::kSecondary);
    g.fill(Glyph::roundedRect({52, 70, 16, 34}, 6));
}

// Open scissors: two blades crossing at the pivot, two finger rings.
void scissors(Glyph& g) {
    const gfx::Point pivot{60, 56};
    auto blade = [&](gfx::Point tip) {
        const double length = std::hypot(tip.x - pivot.x, tip.y - pivot.y);
        const double dx = (tip.x - pivot.x) / length, dy = (tip.y - pivot.y) / length;
        const double half = 7;
        return Glyph::polyline({{pivot.x - dy * half - dx * 8, pivot.y + dx * half - dy * 8},
                                tip,
                                {pivot.x + dy * half - dx * 8, pivot.y - dx * half - dy * 8}},
                               true);
    };
    const gfx::Point leftRing{38, 88}, rightRing{82, 88};
    g.stroke(Glyph::circle(leftRing, 12), Glyph::kSecondary);
    g.stroke(Glyph::circle(rightRing, 12), Glyph::kSecondary);
    // The blade from the left ring reaches up to the right; drawn second,
    // the other blade is set off from it by a clear gap.
    g.stroke(Glyph::line(along(leftRing, pivot, 0.35), pivot));
    g.fill(blade({86, 16}));
    const gfx::Path second = blade({34, 16});
    const gfx::Path secondShank = Glyph::line(along(rightRing, pivot, 0.35), pivot);
    g.cut(second, 6);
    g.cut(secondShank, Glyph::kOutline + 6);
    g.fill(second);
    g.stroke(secondShank);
    g.cutFill(Glyph::circle(pivot, 3));
}

// A frame whose ink fades from full at the left to nothing at the right.
void gradient(Glyph& g) {
    g.stroke(Glyph::roundedRect({18, 30, 84, 60}));
    auto& c = g.context();
    c.save();
    c.clipToRect({20, 32, 80, 56});
    gfx::Color clear = g.ink();
    clear.alpha = 0;
    c.drawLinearGradient(gfx::Gradient::evenlySpaced({g.ink(), clear}), {26, 0}, {94, 0},
                         gfx::GradientExtend::Both);
    c.restore();
}

} // namespace

std::vector<Resource> assistToolIcons() {
    std::vector<Resource> all;
    addGlyphPair(all, "compasses_off", "compasses_on", kSide, compasses);
    addGlyphPair(all, "colorfill_off", "colorfill_on", kSide, fillBucket);
    addGlyphPair(all, "bezier_off", "bezier_on", kSide, roller);
    addGlyphPair(all, "scissor_off", "scissor_on", kSide, scissors);
    addGlyphPair(all, "gradient_off", "gradient_on", kSide, gradient);
    addGlyphPair(all, "text_off", "text_on", kSide, textMark);
    return all;
}

} // namespace resgen
