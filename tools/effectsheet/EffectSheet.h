#pragma once

// The effect contact sheet: every project of the effect catalogue run over
// one sample painting, each result shown at half size under its name, the
// sample painting itself in the first cell. Projects that deliver nothing
// get a crossed-out cell marked "no result".

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <string>
#include <vector>

namespace effectsheet {

constexpr int kSampleSize = 512;

// A 512 × 512 opaque painting drawn from code: sky, sun, hills, a house,
// brush-like strokes and a line of text, so that edges, flat areas,
// gradients and fine detail all show what an effect does.
[[nodiscard]] gfx::ImagePtr samplePainting();

struct Cell {
    std::string title;    // the project name, or "sample painting"
    gfx::Rect rect;       // where the picture sits in the sheet, in pixels
    gfx::ImagePtr result; // full-size result; nullptr when nothing came back
};

struct Sheet {
    gfx::ImagePtr image;
    std::vector<Cell> cells; // the sample first, then the projects in table order
};

// Runs every project of the built catalogue (the effect graph must be built
// on a current context) over the painting and lays out the sheet.
[[nodiscard]] Sheet renderSheet(const gfx::ImagePtr& painting);

} // namespace effectsheet
