#pragma once

// Pictures of the generated images, for a person to look over. The general
// sheet shows tips white on black and each pattern and grain repeated 2 × 2
// so that a seam would show, each with its name. Every other kind of
// picture (the glyphs, ...) has a sheet of its own, each picture at its own
// size (shrunk to fit its cell when larger) on a plain ground: the glyphs
// once on white and once on grey, so that neither a dark nor a white glyph
// hides, the other kinds on grey.

#include "platform/gfx/Image.h"

#include <string>
#include <vector>

namespace resgen {

[[nodiscard]] gfx::ImagePtr makeContactSheet();

struct ContactSheetPage {
    std::string suffix; // added to the general sheet's file name; empty for it
    gfx::ImagePtr image;
};

// The general sheet first, then the sheet of every kind in the order the
// kinds first appear among the resources.
[[nodiscard]] std::vector<ContactSheetPage> makeContactSheets();
// The kinds' sheets alone.
[[nodiscard]] std::vector<ContactSheetPage> makeKindSheets();

} // namespace resgen
