/*
 * Draws shared marks straight in 120-unit grid coordinates through a Glyph pen, and builds
 * wrappers that transform a mark before it draws. Marks that must stand apart from what lies under
 * them first cut a wider line or shape with the clear blend, then draw over the gap, so cutting
 * must come before drawing. Transforms and clips are bracketed by save and restore.
 */
#include "tools/resgen/GlyphMarks.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace resgen {

gfx::Path layerSheet(double cx, double cy, double halfWidth, double halfHeight) {
    return Glyph::polyline(
        {{cx, cy - halfHeight}, {cx + halfWidth, cy}, {cx, cy + halfHeight}, {cx - halfWidth, cy}},
        true);
}

void checkMark(Glyph& g) { g.stroke(Glyph::polyline({{26, 62}, {48, 84}, {94, 36}})); }

void crossMark(Glyph& g, double from, double to) {
    g.stroke(Glyph::line({from, from}, {to, to}));
    g.stroke(Glyph::line({to, from}, {from, to}));
}

void plusMark(Glyph& g, gfx::Point centre, double half, double units) {
    g.stroke(Glyph::line({centre.x, centre.y - half}, {centre.x, centre.y + half}), units);
    g.stroke(Glyph::line({centre.x - half, centre.y}, {centre.x + half, centre.y}), units);
}

void binMark(Glyph& g) {
    g.stroke(Glyph::line({26, 32}, {94, 32}));
    g.stroke(Glyph::polyline({{48, 30}, {50, 20}, {70, 20}, {72, 30}}), Glyph::kSecondary);
    g.stroke(Glyph::polyline({{34, 44}, {40, 98}, {80, 98}, {86, 44}}));
    g.stroke(Glyph::line({52, 54}, {53, 86}), Glyph::kSecondary);
    g.stroke(Glyph::line({68, 54}, {67, 86}), Glyph::kSecondary);
}

void newSheetMark(Glyph& g) {
    g.stroke(Glyph::roundedRect({30, 18, 60, 84}), Glyph::kSecondary);
    plusMark(g, {60, 60}, 18);
}

void shareMark(Glyph& g) {
    g.stroke(Glyph::polyline({{44, 52}, {34, 52}, {34, 96}, {86, 96}, {86, 52}, {76, 52}}));
    g.stroke(Glyph::line({60, 74}, {60, 36}));
    g.arrowHead({60, 16}, -std::numbers::pi / 2, 22, 28);
}

void textMark(Glyph& g) {
    g.stroke(Glyph::polyline({{26, 34}, {26, 22}, {94, 22}, {94, 34}}));
    g.stroke(Glyph::line({60, 22}, {60, 96}));
    g.stroke(Glyph::line({44, 98}, {76, 98}), Glyph::kSecondary);
}

// Two equal sheets, the copy in front.
void duplicateMark(Glyph& g) {
    g.stroke(layerSheet(48, 44, 30, 18), Glyph::kSecondary);
    const gfx::Path copy = layerSheet(72, 76, 30, 18);
    // At weight 1 the 16-unit cleared line reaches 8 units outside the front sheet, opening a gap
    // in the back sheet's outline before the front is filled.
    g.cut(copy, 16);
    g.fill(copy);
}

// The upper sheet goes down into the one below.
void mergeDownMark(Glyph& g) {
    g.stroke(layerSheet(60, 32, 34, 12), Glyph::kSecondary);
    g.stroke(Glyph::line({60, 48}, {60, 58}), Glyph::kSecondary);
    // Pointing down (angle pi/2, y down) with its tip at y 72; 18 long, so its base at y 54
    // overlaps the shaft that ends at 58.
    g.arrowHead({60, 72}, std::numbers::pi / 2, 18, 24);
    g.fill(layerSheet(60, 86, 42, 16));
}

namespace {

gfx::Path eyeOutline() {
    gfx::Path eye;
    eye.moveTo({18, 60});
    eye.curveTo({38, 30}, {82, 30}, {102, 60});
    eye.curveTo({82, 90}, {38, 90}, {18, 60});
    eye.closeSubpath();
    return eye;
}

} // namespace

void eyeMark(Glyph& g) {
    g.stroke(eyeOutline());
    g.fill(Glyph::circle({60, 60}, 13));
}

void closedEyeMark(Glyph& g) {
    eyeMark(g);
    const gfx::Path strike = Glyph::line({30, 92}, {90, 28});
    // Cut 8 units wider than the outline, clearing a 4-unit margin on each side through the eye
    // before the strike is stroked in ink.
    g.cut(strike, Glyph::kOutline + 8);
    g.stroke(strike);
}

// A picture: a frame with a hill and a sun, for a background image.
void pictureMark(Glyph& g) {
    const gfx::Rect frame{18, 26, 84, 68};
    g.stroke(Glyph::roundedRect(frame));
    auto& c = g.context();
    c.save();
    // The clip keeps the hill inside the frame; the sun is filled after the clip is lifted.
    c.clipToRect(frame);
    g.fill(Glyph::polyline({{20, 96}, {48, 58}, {64, 78}, {76, 66}, {100, 96}}, true));
    c.restore();
    g.fill(Glyph::circle({78, 46}, 8));
}

// A gear.
void gearMark(Glyph& g) {
    auto& c = g.context();
    for (int i = 0; i < 8; ++i) {
        c.save();
        // Each tooth is moved to the centre and turned by i eighths of a turn; save and restore
        // reset the transform between teeth.
        c.translate(60, 60);
        c.rotate(i * std::numbers::pi / 4);
        g.fill(Glyph::roundedRect({-8, -44, 16, 20}, 3));
        c.restore();
    }
    g.fill(Glyph::circle({60, 60}, 32));
    // Cut last, so the hole is cleared after the disc has filled it.
    g.cutFill(Glyph::circle({60, 60}, 13));
}

// Two sheets, the copy in front.
void copyMark(Glyph& g) {
    g.stroke(Glyph::roundedRect({20, 18, 52, 62}), Glyph::kSecondary);
    const gfx::Path front = Glyph::roundedRect({46, 40, 54, 62});
    // The cleared rectangle is 6 units larger on every side than the front sheet, which leaves the
    // gap round it.
    g.cutFill(Glyph::roundedRect({40, 34, 66, 74}, 10));
    g.fill(front);
}

void turnBackMark(Glyph& g) {
    // From the upper left down, across the bottom and up to the head at the
    // upper right.
    g.arcArrow({60, 64}, 34, std::numbers::pi * 1.2, -std::numbers::pi * 0.3, Glyph::kOutline, 26,
               30);
}

namespace {

// A hooked arrow turning back to the left; mirrored, to the right.
void hookedArrow(Glyph& g, bool mirrored) {
    auto& c = g.context();
    c.save();
    if (mirrored) {
        // Translating and then flipping maps x to 120 - x, mirroring the hook across the grid's
        // middle.
        c.translate(120, 0);
        c.scaleBy(-1, 1);
    }
    gfx::Path hook;
    hook.moveTo({34, 48});
    hook.lineTo({70, 48});
    hook.addArc({70, 68}, 20, -std::numbers::pi / 2, std::numbers::pi / 2, false);
    hook.lineTo({44, 88});
    g.stroke(hook);
    // Points left (angle pi) with its tip at x 18; 24 long, so its base at x 42 overlaps the line
    // that starts at 34.
    g.arrowHead({18, 48}, std::numbers::pi, 24, 36);
    c.restore();
}

} // namespace

void undoMark(Glyph& g) { hookedArrow(g, false); }
void redoMark(Glyph& g) { hookedArrow(g, true); }

void brushMark(Glyph& g) {
    auto& c = g.context();
    c.save();
    c.translate(60, 60);
    c.rotate(std::numbers::pi / 4);
    g.fill(Glyph::roundedRect({-7, -56, 14, 50}, 7));
    g.fill(gfx::Path::rect({-10, -8, 20, 14}));
    gfx::Path tip;
    tip.moveTo({-10, 8});
    tip.curveTo({-14, 28}, {-4, 44}, {0, 54});
    tip.curveTo({4, 44}, {14, 28}, {10, 8});
    tip.closeSubpath();
    g.fill(tip);
    c.restore();
}

GlyphDraw scaledMark(GlyphDraw mark, double scale, gfx::Point centre) {
    return [mark = std::move(mark), scale, centre](Glyph& g) {
        auto& c = g.context();
        c.save();
        c.translate(centre.x, centre.y);
        c.scaleBy(scale, scale);
        // Read from the last transform: the grid's centre goes to the origin, is scaled, then is
        // placed at `centre`; scale 0.5 at (60, 60) draws the mark within the middle 60 units.
        c.translate(-60, -60);
        mark(g);
        c.restore();
    };
}

GlyphDraw onDisc(GlyphDraw mark, double radius, double scale) {
    return [mark = scaledMark(std::move(mark), scale), radius](Glyph& g) {
        // The disc is filled in the pen's current ink, then the mark is drawn white over it, and
        // the colour is restored afterwards.
        g.fill(Glyph::circle({60, 60}, radius));
        g.withColor(kGlyphWhite, [&] { mark(g); });
    };
}

} // namespace resgen
