// The tool bars' other buttons: the eraser's mode switch, the text buttons
// of the single-row bar and of the older bars, and the dry and wet marks
// of the brushes that have both.

#include "tools/resgen/Glyph.h"
#include "tools/resgen/GlyphIcons.h"
#include "tools/resgen/GlyphMarks.h"

#include <numbers>

namespace resgen {

namespace {

constexpr double kPi = std::numbers::pi;

// Twice the largest sides they are shown at: the single-row bar's 60-point
// buttons and its text button's 51-point width, the older bars' tool
// buttons, and the brush bar's brush pictures.
constexpr int kModeSide = 120;
constexpr int kFreeTextSide = 102;
constexpr int kBarTextSide = 120;
constexpr int kMarkWidth = 120, kMarkHeight = 180;

// A block eraser lying at a slant at the upper right, set off from what
// lies under it.
void eraserBlock(Glyph& g) {
    auto& c = g.context();
    c.save();
    c.translate(72, 48);
    c.rotate(-kPi / 4);
    g.cutFill(Glyph::roundedRect({-32, -18, 64, 36}, 10));
    g.stroke(Glyph::roundedRect({-26, -12, 52, 24}), Glyph::kSecondary);
    g.fill(Glyph::roundedRect({2, -12, 24, 24}));
    c.restore();
}

// Erasing along a stroke.
void eraseStroke(Glyph& g) {
    gfx::Path trail;
    trail.moveTo({20, 96});
    trail.curveTo({30, 78}, {44, 98}, {56, 76});
    g.stroke(trail);
    eraserBlock(g);
}

// Clearing a whole area at once.
void eraseArea(Glyph& g) {
    g.dashed(gfx::Path::ellipse({18, 68, 56, 34}));
    eraserBlock(g);
}

// The text button of the single-row bar stands free: a T in a frame.
void freeText(Glyph& g) {
    g.stroke(Glyph::roundedRect({18, 18, 84, 84}), Glyph::kSecondary);
    scaledMark(textMark, 0.62)(g);
}

// A drop, on the brush bar's 120 × 180 picture, above the name band.
gfx::Path drop(double cx, double top, double radius) {
    gfx::Path p;
    const double cy = top + radius * 2.1;
    p.moveTo({cx, top});
    p.curveTo({cx + radius * 0.3, top + radius * 0.7}, {cx + radius, cy - radius * 0.7},
              {cx + radius, cy});
    p.addArc({cx, cy}, radius, 0, kPi, false);
    p.curveTo({cx - radius, cy - radius * 0.7}, {cx - radius * 0.3, top + radius * 0.7}, {cx, top});
    p.closeSubpath();
    return p;
}

// Dry: an empty drop.
void dry(Glyph& g) { g.stroke(drop(60, 34, 30)); }

// Wet: a full drop with its splashes.
void wet(Glyph& g) {
    g.fill(drop(60, 34, 30));
    g.fill(drop(96, 40, 7));
    g.fill(drop(24, 60, 6));
}

} // namespace

std::vector<Resource> toolBarExtraIcons() {
    std::vector<Resource> all;
    addGlyph(all, "eraser_mode0", kModeSide, kGlyphInk, eraseStroke);
    // The switch's selected look: the area mode switched on.
    addGlyph(all, "eraser_mode1", kModeSide, kGlyphAccent, eraseArea);
    addGlyph(all, "btn_text_free", kFreeTextSide, kGlyphInk, freeText);
    addGlyph(all, "btn_text", kBarTextSide, kGlyphInk, textMark);
    addGlyph(all, "water_dry", kMarkWidth, kMarkHeight, kGlyphInk, dry);
    addGlyph(all, "water_wet", kMarkWidth, kMarkHeight, kGlyphInk, wet);
    return all;
}

} // namespace resgen
