/*
 * Lays the entries out left to right, row by row, in square cells with a label strip under each;
 * each image is scaled to fit its cell less a 4-point margin and centred, and its name is written
 * below.
 */
#include "tools/corepictures/PictureSheet.h"

#include "platform/gfx/Context.h"

#include <algorithm>
#include <cmath>

namespace corepictures {

namespace {

// Height of the strip under each cell that holds the name.
constexpr int kLabel = 18;

} // namespace

gfx::ImagePtr pictureSheet(const std::vector<SheetEntry>& entries, int cell, int columns) {
    // Rounds up, with at least one row, so an empty list still gives a sheet; 5 entries in 3
    // columns give 2 rows.
    const int rows = std::max(1, int((entries.size() + columns - 1) / columns));
    const double width = columns * cell, height = rows * (cell + kLabel);
    auto sheet = gfx::Context::imageContext({width, height}, 1);
    sheet->setFillColor(gfx::Color::grey(0.55));
    sheet->fillRect({0, 0, width, height});
    const gfx::Font font = gfx::Font::systemFont(11);
    for (size_t i = 0; i < entries.size(); ++i) {
        const double x = double(i % columns) * cell;
        const double y = double(i / columns) * (cell + kLabel);
        // An entry without an image still gets its name.
        if (const auto& image = entries[i].image) {
            const double room = cell - 8;
            // Capped at 1 so small pictures keep their size; a 600 × 300 image in a 200 cell has
            // room 192, fit 0.32, giving 192 × 96.
            const double fit =
                std::min({1.0, room / image->pixelWidth(), room / image->pixelHeight()});
            const double w = std::round(image->pixelWidth() * fit);
            const double h = std::round(image->pixelHeight() * fit);
            sheet->drawImage(
                *image->resized(int(w), int(h)),
                {std::round(x + (cell - w) / 2), std::round(y + (cell - h) / 2), w, h});
        }
        sheet->setFillColor(gfx::Color::white());
        sheet->drawText(entries[i].name, {x + 4, y + cell + 2}, font);
    }
    return sheet->makeImage();
}

} // namespace corepictures
