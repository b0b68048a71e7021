// The layers panel's glyphs (its rows' buttons, the layer settings sheet,
// the add rows), the unused transform buttons, and the gallery's and
// sharing's: the new-painting tile, a tile's delete and share buttons, the
// size chooser's swap button and the "all layers" picture.

#include "tools/resgen/Glyph.h"
#include "tools/resgen/GlyphIcons.h"
#include "tools/resgen/GlyphMarks.h"

#include <cmath>
#include <numbers>

namespace resgen {

namespace {

constexpr double kPi = std::numbers::pi;

// Twice the largest side each is shown at: the rows' 45-point buttons, the
// settings sheet's 36-point row images, the add row's 53-point square, the
// share list's 50-point check mark, the 60-point transform buttons and
// new-painting image, a tile's 50-point buttons, the size chooser's
// 40-point button, and the share list's 129-point preview.
constexpr int kRowButton = 90;
constexpr int kSheetRow = 72;
constexpr int kAddRow = 106;
constexpr int kCheck = 100;
constexpr int kTransform = 120;
constexpr int kNewPainting = 120;
constexpr int kTileButton = 100;
constexpr int kSwap = 80;
constexpr int kAllLayers = 258;
// On a painting's tile a button stands on a disc, so it shows over any
// picture.
constexpr double kTileDisc = 44;

// ---- Blend modes: two discs, the second over the first.

const gfx::Point kBack{46, 48}, kFront{74, 72};
constexpr double kDisc = 28;

void blendNormal(Glyph& g) {
    g.stroke(Glyph::circle(kBack, kDisc), Glyph::kSecondary);
    g.cutFill(Glyph::circle(kFront, kDisc + 5));
    g.fill(Glyph::circle(kFront, kDisc));
}

// Darker where they overlap.
void blendMultiply(Glyph& g) {
    g.stroke(Glyph::circle(kBack, kDisc), Glyph::kSecondary);
    g.stroke(Glyph::circle(kFront, kDisc), Glyph::kSecondary);
    auto& c = g.context();
    c.save();
    c.clipToPath(Glyph::circle(kBack, kDisc));
    g.fill(Glyph::circle(kFront, kDisc));
    c.restore();
}

// Lighter where they overlap.
void blendScreen(Glyph& g) {
    g.fill(Glyph::circle(kBack, kDisc));
    g.fill(Glyph::circle(kFront, kDisc));
    auto& c = g.context();
    c.save();
    c.clipToPath(Glyph::circle(kBack, kDisc - 5));
    g.cutFill(Glyph::circle(kFront, kDisc - 5));
    c.restore();
}

// ---- The settings sheet's operations.

// A frame with a handle at each corner.
void transformBox(Glyph& g) {
    g.stroke(gfx::Path::rect({30, 30, 60, 60}), Glyph::kSecondary);
    for (const double x : {30.0, 90.0})
        for (const double y : {30.0, 90.0})
            g.fill(Glyph::roundedRect({x - 10, y - 10, 20, 20}, 3));
}

// A sheet, half of it solid and half a checkerboard the ground shows through.
void layerOpacity(Glyph& g) {
    const gfx::Path layer = layerSheet(60, 60, 40, 28);
    g.stroke(layer, Glyph::kSecondary);
    auto& c = g.context();
    c.save();
    c.clipToPath(layer);
    g.fill(gfx::Path::rect({16, 30, 44, 60}));
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 5; ++column)
            if ((row + column) % 2 == 0)
                g.fill(gfx::Path::rect({60.0 + column * 10, 30.0 + row * 10, 10, 10}));
    c.restore();
}

// ---- The rows' buttons.

// Three sliders.
void sliders(Glyph& g) {
    const double knobs[] = {42, 76, 54};
    for (int i = 0; i < 3; ++i) {
        const double y = 32 + i * 28;
        g.stroke(Glyph::line({22, y}, {98, y}), Glyph::kSecondary);
        g.cutFill(Glyph::circle({knobs[i], y}, 14));
        g.fill(Glyph::circle({knobs[i], y}, 9));
    }
}

// A list of choices: three bullets and their lines.
void choices(Glyph& g) {
    for (int i = 0; i < 3; ++i) {
        const double y = 34 + i * 26;
        g.fill(Glyph::circle({28, y}, 6));
        g.stroke(Glyph::line({46, y}, {96, y}));
    }
}

// More: three dots in a ring.
void more(Glyph& g) {
    g.stroke(Glyph::circle({60, 60}, 42), Glyph::kSecondary);
    for (int i = 0; i < 3; ++i)
        g.fill(Glyph::circle({40.0 + i * 20, 60}, 6));
}

// A new row: a plus in a square.
void addRow(Glyph& g) {
    g.stroke(Glyph::roundedRect({22, 22, 76, 76}), Glyph::kSecondary);
    plusMark(g, {60, 60}, 20);
}

// ---- The transform buttons.

void cancelCross(Glyph& g) { crossMark(g, 34, 86); }

// ---- The gallery and sharing.

// Two arrows in opposite directions: width and height change places.
void swapArrows(Glyph& g) {
    g.stroke(Glyph::line({22, 42}, {80, 42}));
    g.arrowHead({100, 42}, 0, 24, 28);
    g.stroke(Glyph::line({98, 78}, {40, 78}));
    g.arrowHead({20, 78}, kPi, 24, 28);
}

// A stack of three sheets, the top one filled: every layer at once.
void allLayers(Glyph& g) {
    g.stroke(layerSheet(60, 82, 42, 20), Glyph::kSecondary);
    g.cutFill(layerSheet(60, 62, 50, 26));
    g.stroke(layerSheet(60, 62, 42, 20), Glyph::kSecondary);
    g.cutFill(layerSheet(60, 42, 50, 26));
    g.fill(layerSheet(60, 42, 42, 20));
}

} // namespace

std::vector<Resource> layerPanelIcons() {
    std::vector<Resource> all;
    addGlyph(all, "layer_set_blendmode_normal", kSheetRow, kGlyphInk, blendNormal);
    addGlyph(all, "layer_set_blendmode_multiply", kSheetRow, kGlyphInk, blendMultiply);
    addGlyph(all, "layer_set_blendmode_screen", kSheetRow, kGlyphInk, blendScreen);
    addGlyph(all, "layer_duplicate", kSheetRow, kGlyphInk, duplicateMark);
    addGlyph(all, "layer_merge_down", kSheetRow, kGlyphInk, mergeDownMark);
    addGlyph(all, "layer_set_transform", kSheetRow, kGlyphInk, transformBox);
    addGlyph(all, "layer_set_opacity", kSheetRow, kGlyphInk, layerOpacity);
    addGlyph(all, "layer_show", kRowButton, kGlyphInk, eyeMark);
    addGlyph(all, "layer_hidden", kRowButton, kGlyphInk, closedEyeMark);
    addGlyph(all, "layer_delete", kRowButton, kGlyphInk, binMark);
    addGlyph(all, "layer_set_background", kRowButton, kGlyphInk, pictureMark);
    addGlyph(all, "layer_settings", kRowButton, kGlyphInk, sliders);
    addGlyph(all, "area_opt", kRowButton, kGlyphInk, choices);
    addGlyph(all, "area_more", kRowButton, kGlyphInk, more);
    addGlyph(all, "layer_add", kAddRow, kGlyphInk, addRow);
    // The chosen row's mark, in the colour of a choice.
    addGlyph(all, "layer_set_blendmode_selected", kCheck, kGlyphAccent, checkMark);
    addGlyph(all, "tranform_back", kTransform, kGlyphInk, turnBackMark);
    addGlyph(all, "transform_cancel", kTransform, kGlyphInk, cancelCross);
    addGlyph(all, "transform_ok", kTransform, kGlyphInk, checkMark);
    addGlyph(all, "paint_add", kNewPainting, kGlyphInk, newSheetMark);
    addGlyph(all, "gallery_delete", kTileButton, kGlyphAccent, onDisc(binMark, kTileDisc, 0.62));
    addGlyph(all, "paint_share", kTileButton, kGlyphInk, onDisc(shareMark, kTileDisc, 0.6));
    addGlyph(all, "swap", kSwap, kGlyphInk, swapArrows);
    addGlyph(all, "layers", kAllLayers, kGlyphInk, allLayers);
    return all;
}

} // namespace resgen
