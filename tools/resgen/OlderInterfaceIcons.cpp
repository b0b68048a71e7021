// The older interface's glyphs: the images of its bars (white, as its bars
// show them over the painting with a shadow of their own), the replay
// button, the check marks, the export formats, the cloud folder's file
// kinds, the stylus list, the intro's close button, the layer rows'
// switches and the swatches' add mark. The lines of its bar images and of
// every image that has a newer look are twice as heavy as the family's;
// each "-modern" look has the family's own, half as heavy. Its row images
// are too small to carry heavier lines.

#include "tools/resgen/Glyph.h"
#include "tools/resgen/GlyphIcons.h"
#include "tools/resgen/GlyphMarks.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace resgen {

namespace {

constexpr double kPi = std::numbers::pi;

const std::string kOlderSheet = "older";

// Shown at their own size: a bar is 44 points high, 32 on a phone in
// landscape, and its buttons add a 2-point shadow round the image.
constexpr int kBar = 28;
constexpr int kBarLandscape = 20;
// The replay button in the middle of the painting, the tiles' check mark,
// the rotate button, the export formats, a table row's image, the stylus
// list's marks, the intro's 45-point close button drawn for twice the
// points, a layer row's switches and the swatches' add mark.
constexpr int kPlay = 80;
constexpr int kCheck = 24;
constexpr int kRotate = 30;
constexpr int kExportWidth = 100, kExportHeight = 120;
constexpr int kRowImage = 32;
constexpr int kStylus = 28;
constexpr int kDismiss = 90;
constexpr int kLayerSwitch = 32;
constexpr int kSwatchAdd = 24;

// The older look: lines twice as heavy.
GlyphDraw heavy(GlyphDraw draw) {
    return [draw = std::move(draw)](Glyph& g) {
        g.setWeight(2);
        draw(g);
    };
}

void addOlder(std::vector<Resource>& all, const std::string& name, int width, int height,
              const gfx::Color& ink, GlyphDraw draw) {
    addGlyph(all, name, width, height, ink, std::move(draw));
    all.back().sheet = kOlderSheet;
}

// An image in its older look and, under the name with "-modern" before
// the extension, in the family's own.
void addWithModern(std::vector<Resource>& all, const std::string& name, int width, int height,
                   const gfx::Color& ink, const GlyphDraw& draw) {
    addOlder(all, name + ".png", width, height, ink, heavy(draw));
    addOlder(all, name + "-modern.png", width, height, ink, draw);
}

// ---- Bar images.

// The wireless link's rune.
void blueToothMark(Glyph& g) {
    g.stroke(Glyph::polyline({{38, 40}, {80, 78}, {60, 98}, {60, 22}, {80, 42}, {38, 80}}),
             Glyph::kSecondary);
}

void addMark(Glyph& g) { plusMark(g, {60, 60}, 36); }

void minusMark(Glyph& g) { g.stroke(Glyph::line({26, 60}, {94, 60})); }

// A chevron pointing down: put the panel away.
void dismissMark(Glyph& g) { g.stroke(Glyph::polyline({{28, 44}, {60, 76}, {92, 44}})); }

// Two arrows chasing round: a new random brush.
void refreshMark(Glyph& g) {
    for (const double turn : {0.0, kPi})
        g.arcArrow({60, 60}, 34, turn + kPi * 0.1, turn + kPi * 0.8, Glyph::kOutline, 30, 38);
}

// ---- Other glyphs.

void playTriangle(Glyph& g) { g.fill(Glyph::polyline({{48, 36}, {86, 60}, {48, 84}}, true)); }

// A document with its corner folded, on a grid 120 units wide and 144
// high, and a mark of its kind in its middle.
GlyphDraw document(GlyphDraw kind) {
    return [kind = std::move(kind)](Glyph& g) {
        g.stroke(Glyph::polyline({{30, 26}, {74, 26}, {92, 44}, {92, 118}, {30, 118}}, true),
                 Glyph::kSecondary);
        g.stroke(Glyph::polyline({{74, 26}, {74, 44}, {92, 44}}), Glyph::kDetail);
        scaledMark(kind, 0.42, {61, 80})(g);
    };
}

// Layers of a layered file.
void layersMark(Glyph& g) {
    g.stroke(layerSheet(60, 84, 44, 22), Glyph::kSecondary);
    g.cut(layerSheet(60, 60, 44, 22), 20);
    g.stroke(layerSheet(60, 60, 44, 22), Glyph::kSecondary);
    g.cut(layerSheet(60, 36, 44, 22), 20);
    g.fill(layerSheet(60, 36, 44, 22));
}

// A checkerboard: a picture that keeps its transparency.
void checkerMark(Glyph& g) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if ((row + column) % 2 == 0)
                g.fill(gfx::Path::rect({20.0 + column * 20, 20.0 + row * 20, 20, 20}));
    g.stroke(gfx::Path::rect({20, 20, 80, 80}), Glyph::kSecondary);
}

// A struck-out circle: a kind that cannot be read.
void unsupportedMark(Glyph& g) {
    g.stroke(Glyph::circle({60, 60}, 36));
    g.stroke(Glyph::line({35, 85}, {85, 35}));
}

void folderMark(Glyph& g) {
    g.stroke(Glyph::polyline(
        {{18, 36}, {18, 94}, {102, 94}, {102, 42}, {58, 42}, {50, 30}, {24, 30}}, true));
    g.stroke(Glyph::line({18, 52}, {102, 52}), Glyph::kSecondary);
}

// A padlock, shut or open.
void padlock(Glyph& g, bool open, gfx::Point at, double scale) {
    auto& c = g.context();
    c.save();
    c.translate(at.x, at.y);
    c.scaleBy(scale, scale);
    gfx::Path shackle;
    if (open) {
        shackle.moveTo({16, -6});
        shackle.lineTo({16, -22});
        shackle.addArc({0, -22}, 16, 0, -kPi * 0.95, true);
    } else {
        shackle.moveTo({16, -6});
        shackle.lineTo({16, -18});
        shackle.addArc({0, -18}, 16, 0, -kPi, true);
        shackle.lineTo({-16, -6});
    }
    g.stroke(shackle, Glyph::kSecondary);
    g.fill(Glyph::roundedRect({-26, -6, 52, 40}));
    c.restore();
}

void lockMark(Glyph& g) { padlock(g, false, {60, 64}, 1.2); }
void unlockMark(Glyph& g) { padlock(g, true, {60, 64}, 1.2); }

// Transparency kept or not: a checkerboard and a small padlock beside it.
void alphaLock(Glyph& g, bool open) {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if ((row + column) % 2 == 0)
                g.fill(gfx::Path::rect({18.0 + column * 16, 18.0 + row * 16, 16, 16}));
    g.stroke(gfx::Path::rect({18, 18, 48, 48}), Glyph::kDetail);
    g.cutFill(gfx::Path::rect({52, 40, 54, 64}));
    padlock(g, open, {78, 76}, 0.8);
}

void alphaLockMark(Glyph& g) { alphaLock(g, false); }
void alphaUnlockMark(Glyph& g) { alphaLock(g, true); }

void tickOnly(Glyph& g) { checkMark(g); }
void crossOnly(Glyph& g) { crossMark(g, 34, 86); }

} // namespace

std::vector<Resource> olderInterfaceIcons() {
    std::vector<Resource> all;
    const gfx::Color& white = kGlyphWhite;
    // The bar images, each with its landscape look where the bars ask for one.
    addWithModern(all, "action", kBar, kBar, white, shareMark);
    addWithModern(all, "actionLandscape", kBarLandscape, kBarLandscape, white, shareMark);
    addWithModern(all, "album", kBar, kBar, white, pictureMark);
    const std::pair<const char*, GlyphDraw> bars[] = {
        {"BlueTooth", blueToothMark}, {"style", brushMark},     {"gear", gearMark},
        {"undo", undoMark},           {"redo", redoMark},       {"merge", mergeDownMark},
        {"dismiss", dismissMark},     {"refresh", refreshMark},
    };
    for (const auto& [name, draw] : bars) {
        const std::string base = name;
        if (base == "merge")
            addWithModern(all, base, kBar, kBar, white, draw);
        else
            addOlder(all, base + ".png", kBar, kBar, white, heavy(draw));
        addOlder(all, base + "Landscape.png", kBarLandscape, kBarLandscape, white, heavy(draw));
    }
    addOlder(all, "add.png", kBar, kBar, white, heavy(addMark));
    addWithModern(all, "duplicate", kBar, kBar, white, copyMark);
    addOlder(all, "trash.png", kBar, kBar, white, heavy(binMark));
    addOlder(all, "bar_minus.png", kBar, kBar, white, heavy(minusMark));
    addOlder(all, "bar_plus.png", kBar, kBar, white, heavy(addMark));

    addOlder(all, "play.png", kPlay, kPlay, kGlyphInk, heavy(onDisc(playTriangle, 52)));
    addWithModern(all, "checkmark", kCheck, kCheck, kGlyphAccent,
                  onDisc(scaledMark(tickOnly, 0.8), 56));
    addOlder(all, "rotate.png", kRotate, kRotate, kGlyphInk, heavy(turnBackMark));

    const std::pair<const char*, GlyphDraw> formats[] = {
        {"export_daubery_icon", brushMark},
        {"export_photoshop_icon", layersMark},
        {"export_jpeg_icon", pictureMark},
        {"export_png_icon", checkerMark},
    };
    for (const auto& [name, kind] : formats)
        addWithModern(all, name, kExportWidth, kExportHeight, kGlyphInk, document(kind));

    // The cloud folder's rows, in a table's row image.
    const std::pair<const char*, GlyphDraw> rows[] = {
        {"dropbox_icon_directory.png", folderMark},
        {"dropbox_icon_daubery.png", scaledMark(document(brushMark), 0.84, {60, 50})},
        {"dropbox_icon_generic.png", scaledMark(document(pictureMark), 0.84, {60, 50})},
        {"dropbox_icon_unsupported.png", scaledMark(document(unsupportedMark), 0.84, {60, 50})},
    };
    for (const auto& [name, draw] : rows)
        addOlder(all, name, kRowImage, kRowImage, kGlyphInk, draw);

    addWithModern(all, "stylus_selected", kStylus, kStylus, kGlyphAccent,
                  onDisc(scaledMark(tickOnly, 0.8), 52));
    addWithModern(all, "stylus_unselected", kStylus, kStylus, kGlyphInk, [](Glyph& g) {
        g.stroke(Glyph::circle({60, 60}, 40), Glyph::kSecondary);
    });
    addOlder(all, "btn_dismiss@2x", kDismiss, kDismiss, kGlyphInk, onDisc(crossOnly, 46, 0.7));

    const std::pair<const char*, GlyphDraw> switches[] = {
        {"visible.png", eyeMark},
        {"hidden.png", closedEyeMark},
        {"lock.png", lockMark},
        {"unlock.png", unlockMark},
        {"alpha_lock.png", alphaLockMark},
        {"alpha_unlock.png", alphaUnlockMark},
    };
    for (const auto& [name, draw] : switches)
        addOlder(all, name, kLayerSwitch, kLayerSwitch, kGlyphInk, draw);
    addOlder(all, "swatch_add.png", kSwatchAdd, kSwatchAdd, kGlyphInk, heavy(addMark));
    return all;
}

} // namespace resgen
