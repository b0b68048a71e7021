#pragma once

// The review sheet: every catalogue brush, one row each in catalogue order,
// painted by the engine at its default colour and opacity along the sine,
// a slow scribble and a fast zigzag, over white and over a mid-grey painted
// layer, with its name, class, preview name and the size it was shown at. A
// person reads it to judge whether each brush looks like its name.

#include "platform/gfx/Image.h"

#include <cstddef>
#include <string>

namespace strokesamples {

struct SheetRows {
    // Catalogue indices, first and last included.
    std::size_t first = 0;
    std::size_t last = static_cast<std::size_t>(-1);
};

struct Sheet {
    gfx::ImagePtr image;
    std::size_t rows = 0;
    // Rows whose strokes over white show marks.
    std::size_t inkedRows = 0;
};

[[nodiscard]] Sheet renderSheet(const SheetRows& rows);

// Whether a decoded sheet of that many rows is the size the sheet is drawn
// at and holds strokes, not only its grounds and labels: at least half its
// rows show marks over white.
[[nodiscard]] bool sheetShowsStrokes(const gfx::Image& image, std::size_t rows, std::string& why);

} // namespace strokesamples
