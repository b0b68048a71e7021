// The more menu's glyphs, the settings screen's orientation switch and the
// application's own icon.

#include "tools/resgen/Glyph.h"
#include "tools/resgen/GlyphIcons.h"
#include "tools/resgen/GlyphMarks.h"

#include <cmath>
#include <numbers>

namespace resgen {

namespace {

constexpr double kPi = std::numbers::pi;

// Twice the largest sides they are shown at: the menu's 35-point icons,
// the settings row's 44-point switch; the application icon by its name.
constexpr int kMenuSide = 70;
constexpr int kSwitchSide = 88;
constexpr int kAppIconSide = 180;

// Into the tray: saving.
void save(Glyph& g) {
    g.stroke(Glyph::polyline({{22, 70}, {22, 96}, {98, 96}, {98, 70}}));
    g.stroke(Glyph::line({60, 20}, {60, 56}));
    g.arrowHead({60, 80}, kPi / 2, 24, 30);
}

// Four pictures side by side: the gallery.
void gallery(Glyph& g) {
    for (const double x : {22.0, 64.0})
        for (const double y : {22.0, 64.0})
            g.fill(Glyph::roundedRect({x, y, 34, 34}));
}

// A question mark in a ring: help.
void help(Glyph& g) {
    g.stroke(Glyph::circle({60, 60}, 42), Glyph::kSecondary);
    gfx::Path hook;
    hook.addArc({60, 48}, 13, kPi, kPi * 2.4, false);
    hook.lineTo({60, 70});
    g.stroke(hook);
    g.fill(Glyph::circle({60, 85}, 5));
}

// A turning arrow beside a device.
void turnArrow(Glyph& g, gfx::Point centre, double radius, double from, double to) {
    g.arcArrow(centre, radius, from, to, Glyph::kSecondary, 18, 22);
}

void portrait(Glyph& g) {
    g.stroke(Glyph::roundedRect({22, 22, 44, 76}), Glyph::kSecondary);
    g.fill(Glyph::circle({44, 88}, 4));
    turnArrow(g, {66, 58}, 26, -kPi * 0.35, kPi * 0.05);
}

void landscape(Glyph& g) {
    g.stroke(Glyph::roundedRect({22, 58, 76, 40}), Glyph::kSecondary);
    g.fill(Glyph::circle({88, 78}, 4));
    turnArrow(g, {60, 64}, 28, -kPi * 0.9, -kPi * 0.5);
}

// The application: a white stroke of paint and the brush laying it, on the
// accent.
void application(Glyph& g) {
    g.fill(Glyph::roundedRect({3, 3, 114, 114}, 24));
    g.withColor(kGlyphWhite, [&] {
        gfx::Path stroke;
        stroke.moveTo({24, 92});
        stroke.curveTo({40, 58}, {56, 96}, {70, 66});
        g.stroke(stroke, 12);
    });
    g.withColor(kGlyphInk, [&] { scaledMark(brushMark, 0.62, {86, 46})(g); });
}

} // namespace

std::vector<Resource> moreMenuIcons() {
    std::vector<Resource> all;
    addGlyph(all, "menu_new", kMenuSide, kGlyphInk, newSheetMark);
    addGlyph(all, "menu_save", kMenuSide, kGlyphInk, save);
    addGlyph(all, "menu_gallery", kMenuSide, kGlyphInk, gallery);
    addGlyph(all, "menu_share", kMenuSide, kGlyphInk, shareMark);
    addGlyph(all, "menu_settings", kMenuSide, kGlyphInk, gearMark);
    addGlyph(all, "menu_helping", kMenuSide, kGlyphInk, help);
    addGlyph(all, "portrait_rotate", kSwitchSide, kGlyphInk, portrait);
    addGlyph(all, "landscape_rotate", kSwitchSide, kGlyphInk, landscape);
    addGlyph(all, "appicon180", kAppIconSide, kGlyphAccent, application);
    return all;
}

} // namespace resgen
