/*
 * Draws a review sheet of the catalogued brushes and checks it. renderSheet takes the catalogue
 * rows asked for and gives each a label and six cells: three test strokes over white, then the
 * same strokes over grey. Rows are laid in blocks of 74 placed side by side. The layout helpers
 * alone set every position, so renderSheet and sheetShowsStrokes find the same cells. After
 * drawing, a row with enough dark pixels in a white cell counts as inked, and sheetShowsStrokes
 * repeats that count on a picture after checking its size and pixel format.
 */
#include "tools/strokesamples/ReviewSheet.h"

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/BrushSampleImages.h"
#include "brushlib/PXBrushesCenter.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace strokesamples {

namespace {

using Stroke = BrushSampleImages::Stroke;

// Width of the label column at the left of each block.
constexpr double kLabel = 250;
constexpr double kGap = 6;
// Height of the title strip across the top of the sheet.
constexpr double kHeader = 30;
constexpr std::array<Stroke, 3> kStrokes = {Stroke::Sine, Stroke::Scribble, Stroke::Zigzag};
constexpr std::array<const char*, 3> kStrokeTitles = {"sine", "slow scribble", "fast zigzag"};
// The grey ground, used both for the cell fill and for the colour handed to the stroke painter.
constexpr double kGroundGrey = 0.5;
// A white pixel darker than this in any channel is a mark.
constexpr int kMarkedBelow = 240;
// A cell counts as marked once this many pixels pass the test, so a few stray dark pixels do not
// mark a row.
constexpr int kFewestMarks = 20;

gfx::Size cellSize() { return BrushSampleImages::kPixels; }

// The rows run down in blocks of this many, side by side, so that the sheet
// stays within what a picture decoder takes on a side.
constexpr std::size_t kRowsABlock = 74;

// A block is the label, then six cells each followed by a gap, plus one more gap: with 200-wide
// cells it is 250 + 6 × 206 + 6 = 1492.
double blockWidth() { return kLabel + 2 * kStrokes.size() * (cellSize().width + kGap) + kGap; }
double rowHeight() { return cellSize().height + kGap; }
std::size_t blocks(std::size_t rows) {
    // Rounds up, with at least one block: 0 or 74 rows make 1, and 75 make 2.
    return std::max<std::size_t>(1, (rows + kRowsABlock - 1) / kRowsABlock);
}
double sheetWidth(std::size_t rows) { return double(blocks(rows)) * blockWidth(); }
double sheetHeight(std::size_t rows) {
    // The height only counts the first block's rows, since every block starts at the same top: 80
    // rows are as tall as 74.
    return kHeader + double(std::min(rows, kRowsABlock)) * rowHeight();
}

gfx::Point rowOrigin(std::size_t row) {
    // Row 80 falls in block 1 (the second), six rows down from the header.
    return {double(row / kRowsABlock) * blockWidth(),
            kHeader + double(row % kRowsABlock) * rowHeight()};
}

gfx::Rect cellRect(std::size_t row, std::size_t column) {
    const gfx::Point origin = rowOrigin(row);
    // Column 0 starts one gap right of the label; with 200-wide cells, column 3 (the first grey
    // one) starts at 250 + 6 + 3 × 206 = 874 within its block.
    return {origin.x + kLabel + kGap + double(column) * (cellSize().width + kGap), origin.y,
            cellSize().width, cellSize().height};
}

std::string sizeText(const WDBrush& catalogued, const WDBrush& shown) {
    const auto value = [](const WDBrush& brush) {
        // A brush without a size property is measured by its weight.
        return brush.sizeProperty() ? brush.sizeProperty()->value() : brush.weight()->value();
    };
    char text[64];
    // Values within 0.01 count as equal and print once; otherwise both are printed, as "size 40,
    // shown at 12.5".
    if (std::fabs(value(catalogued) - value(shown)) < 0.01f)
        std::snprintf(text, sizeof text, "size %.0f", double(value(shown)));
    else
        std::snprintf(text, sizeof text, "size %.0f, shown at %.1f", double(value(catalogued)),
                      double(value(shown)));
    return text;
}

std::string colourText(const WDBrush& brush) {
    // Uses the brush's default colour, or black when it has none, printed as three fractions.
    const auto colour = brush.defaultColor() ? brush.defaultColor() : WDColor::blackColor();
    char text[64];
    std::snprintf(text, sizeof text, "colour %.2f %.2f %.2f", double(colour->red()),
                  double(colour->green()), double(colour->blue()));
    return text;
}

void drawLabel(gfx::Context& c, std::size_t index, const WDBrush& catalogued, const WDBrush& shown,
               gfx::Point origin) {
    const double x = origin.x + kGap, y = origin.y;
    const auto bold = gfx::Font::boldSystemFont(14);
    const auto font = gfx::Font::systemFont(12);
    c.setFillColor({0.1, 0.1, 0.1});
    const std::string name = catalogued.name() && !catalogued.name()->empty()
                                 ? *catalogued.name()
                                 : std::string("(no name)");
    // The label lines sit 4, 26, 44, 62 and 80 below the row's top. The number printed is the
    // catalogue index, not the row on the sheet.
    c.drawText(std::to_string(index) + "  " + name, {x, y + 4}, bold);
    c.setFillColor({0.3, 0.3, 0.3});
    const auto& generator = catalogued.generator();
    c.drawText(generator ? generator->className() : std::string("?"), {x, y + 26}, font);
    c.drawText(catalogued.previewName() ? *catalogued.previewName() : std::string("no preview"),
               {x, y + 44}, font);
    c.drawText("type " + std::to_string(catalogued.brushType()) + ", " +
                   sizeText(catalogued, shown),
               {x, y + 62}, font);
    c.drawText(colourText(shown), {x, y + 80}, font);
}

bool cellShowsMarks(const gfx::Bitmap& bitmap, const gfx::Rect& rect) {
    int marks = 0;
    // Reads four bytes a pixel, so the bitmap must be 8-bit RGBA; the rect's right and bottom
    // edges are cut to the bitmap's size.
    const int x0 = int(rect.origin.x), y0 = int(rect.origin.y);
    const int x1 = std::min(bitmap.width(), int(rect.origin.x + rect.size.width));
    const int y1 = std::min(bitmap.height(), int(rect.origin.y + rect.size.height));
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = bitmap.row(y);
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = row + 4 * x;
            // A pixel is a mark when its darkest channel is under 240; the scan stops at the 20th
            // mark, so a busy cell is not read to its end.
            if (std::min({p[0], p[1], p[2]}) < kMarkedBelow && ++marks >= kFewestMarks) return true;
        }
    }
    return false;
}

} // namespace

Sheet renderSheet(const SheetRows& rows) {
    const auto brushes = PXBrushesCenter::shareInstance().brushes();
    std::vector<std::size_t> indices;
    // Keeps catalogue indices from first to last inclusive, cut at the catalogue's end. A first
    // index after the last, or past the end, gives no rows, and the sheet is then one block
    // holding only titles.
    for (std::size_t i = rows.first; i < brushes->size() && i <= rows.last; ++i)
        indices.push_back(i);

    Sheet sheet;
    sheet.rows = indices.size();
    const double width = sheetWidth(indices.size()), height = sheetHeight(indices.size());
    auto context = gfx::Context::imageContext({width, height});
    auto& c = *context;
    c.setFillColor({0.86, 0.86, 0.88});
    c.fillRect({0, 0, width, height});
    const auto titleFont = gfx::Font::boldSystemFont(14);
    c.setFillColor({0.1, 0.1, 0.1});
    // The titles are repeated over each block, at the x of the cells of that block's first row.
    for (std::size_t block = 0; block < blocks(indices.size()); ++block)
        for (std::size_t column = 0; column < 2 * kStrokes.size(); ++column) {
            const std::string title = std::string(kStrokeTitles[column % kStrokes.size()]) +
                                      (column < kStrokes.size() ? " over white" : " over grey");
            c.drawText(title, {cellRect(block * kRowsABlock, column).origin.x, 7}, titleFont);
        }

    const auto grey = WDColor::colorWithWhite(float(kGroundGrey), 1);
    for (std::size_t row = 0; row < indices.size(); ++row) {
        const auto& catalogued = (*brushes)[indices[row]];
        const auto brush = BrushSampleImages::fittedBrush(catalogued);
        // A row whose brush is missing or cannot be fitted keeps its place but stays empty: it
        // still counts in sheet.rows but never as inked.
        if (!catalogued || !brush) continue;
        drawLabel(c, indices[row], *catalogued, *brush, rowOrigin(row));
        // One footprint per brush sizes all six strokes, so the white and grey cells of a row show
        // the same paths.
        const double reach = BrushSampleImages::footprint(*brush);
        for (std::size_t column = 0; column < 2 * kStrokes.size(); ++column) {
            const bool overGrey = column >= kStrokes.size();
            const gfx::Rect rect = cellRect(row, column);
            c.setFillColor(overGrey ? gfx::Color(kGroundGrey, kGroundGrey, kGroundGrey)
                                    : gfx::Color(1, 1, 1));
            c.fillRect(rect);
            const auto path =
                BrushSampleImages::strokePath(kStrokes[column % kStrokes.size()], reach);
            if (const auto image =
                    BrushSampleImages::paintedStroke(brush, path, overGrey ? grey : nullptr))
                c.drawImage(*image, rect);
        }
    }
    sheet.image = c.makeImage();
    // Only the three white columns are checked, because a 0.5 grey ground is under 240 everywhere
    // and every grey cell would count as marked. A row counts once, however many of its cells are
    // marked.
    if (sheet.image)
        for (std::size_t row = 0; row < indices.size(); ++row)
            for (std::size_t column = 0; column < kStrokes.size(); ++column)
                if (cellShowsMarks(sheet.image->bitmap(), cellRect(row, column))) {
                    ++sheet.inkedRows;
                    break;
                }
    return sheet;
}

bool sheetShowsStrokes(const gfx::Image& image, std::size_t rows, std::string& why) {
    const gfx::Bitmap& bitmap = image.bitmap();
    const int width = int(sheetWidth(rows));
    const int height = int(sheetHeight(rows));
    // The expected size comes from the same layout helpers, cut to whole pixels, so the rows
    // passed in must be those the sheet was drawn with.
    if (bitmap.width() != width || bitmap.height() != height) {
        why = "the sheet is " + std::to_string(bitmap.width()) + " × " +
              std::to_string(bitmap.height()) + " pixels, not " + std::to_string(width) + " × " +
              std::to_string(height);
        return false;
    }
    if (bitmap.format() != gfx::PixelFormat::RGBA8) {
        why = "the sheet is not 8-bit RGBA";
        return false;
    }
    std::size_t inked = 0;
    for (std::size_t row = 0; row < rows; ++row)
        for (std::size_t column = 0; column < kStrokes.size(); ++column)
            if (cellShowsMarks(bitmap, cellRect(row, column))) {
                ++inked;
                break;
            }
    // At least half the rows must be inked: 5 rows need 3, since 2 × 2 < 5 fails, and 0 rows pass.
    if (2 * inked < rows) {
        why = "only " + std::to_string(inked) + " of " + std::to_string(rows) +
              " rows show strokes over white";
        return false;
    }
    return true;
}

} // namespace strokesamples
