#include "tools/resgen/GlyphMarks.h"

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

GlyphDraw onDisc(GlyphDraw mark, double radius, double scale) {
    return [mark = std::move(mark), radius, scale](Glyph& g) {
        g.fill(Glyph::circle({60, 60}, radius));
        g.withColor(kGlyphWhite, [&] {
            auto& c = g.context();
            c.save();
            c.translate(60, 60);
            c.scaleBy(scale, scale);
            c.translate(-60, -60);
            mark(g);
            c.restore();
        });
    };
}

} // namespace resgen
