/*
 * Renders contact sheets for looking over the generated resources. One main sheet shows every PNG
 * resource with no sheet name. Kind sheets each show the resources that share one sheet name.
 * Every image is made afresh through its resource's `make`, fitted into a grid cell and labelled
 * with its name below. `makeContactSheets` puts the main page first, with an empty suffix,
 * followed by the kind pages.
 */
#include "tools/resgen/ContactSheet.h"

#include "platform/gfx/Context.h"
#include "tools/resgen/ResourceSet.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

// Main-sheet cells are 128 pixels with a 16-pixel label strip below, 12 to a row, so the sheet is
// 1536 wide.
constexpr int kCell = 128;
constexpr int kLabel = 16;
constexpr int kColumns = 12;

// Kind sheets: cells wide enough for a 120-pixel icon and its margin.
constexpr int kKindCell = 136;
constexpr int kKindColumns = 12;

gfx::ImagePtr kindSheet(const std::vector<const Resource*>& shown, const gfx::Color& ground) {
    // Rows are rounded up, with at least one, so an empty list still gives a sheet. Example: 25
    // resources give 3 rows.
    const int rows = std::max(1, int((shown.size() + kKindColumns - 1) / kKindColumns));
    const double width = kKindColumns * kKindCell, height = rows * (kKindCell + kLabel);
    auto sheet = gfx::Context::imageContext({width, height}, 1);
    sheet->setFillColor(ground);
    sheet->fillRect({0, 0, width, height});
    // A ground whose components add up to less than 1.5 gets white labels; any other gets black.
    const bool dark = ground.red + ground.green + ground.blue < 1.5;
    const gfx::Font font = gfx::Font::systemFont(10);
    for (size_t i = 0; i < shown.size(); ++i) {
        const double x = double(i % kKindColumns) * kKindCell;
        const double y = double(i / kKindColumns) * (kKindCell + kLabel);
        const gfx::ImagePtr image = shown[i]->make();
        const double room = kKindCell - 8;
        // The fit is never above 1, so small images are not enlarged. A 120 × 180 pixel image gets
        // 128 / 180 ≈ 0.711 and is drawn 85 × 128.
        const double fit = std::min({1.0, room / image->pixelWidth(), room / image->pixelHeight()});
        const double w = std::round(image->pixelWidth() * fit);
        const double h = std::round(image->pixelHeight() * fit);
        // Rounded offsets centre the image in its cell on whole pixels.
        sheet->drawImage(*image, {std::round(x + (kKindCell - w) / 2),
                                  std::round(y + (kKindCell - h) / 2), w, h});
        sheet->setFillColor(dark ? gfx::Color::white() : gfx::Color::black());
        sheet->drawText(shown[i]->name, {x + 3, y + kKindCell + 1}, font);
    }
    return sheet->makeImage();
}

} // namespace

gfx::ImagePtr makeContactSheet() {
    std::vector<const Resource*> shown;
    // Only PNG resources with no sheet name go here; one named resource is left out.
    for (const Resource& resource : allResources())
        if (resource.encoding == Encoding::PNG && resource.sheet.empty() &&
            resource.name != "voroni_points2.png")
            shown.push_back(&resource);
    const int rows = static_cast<int>((shown.size() + kColumns - 1) / kColumns);
    auto sheet =
        gfx::Context::imageContext(gfx::Size(kColumns * kCell, rows * (kCell + kLabel)), 1);
    sheet->setFillColor(gfx::Color::grey(0.25));
    sheet->fillRect({0, 0, double(kColumns * kCell), double(rows * (kCell + kLabel))});
    const gfx::Font font = gfx::Font::systemFont(10);
    for (size_t i = 0; i < shown.size(); ++i) {
        const double x = static_cast<double>(i % kColumns) * kCell;
        const double y = static_cast<double>(i / kColumns) * (kCell + kLabel);
        const gfx::ImagePtr image = shown[i]->make();
        const bool tile =
            image->format() == gfx::PixelFormat::RGBA8 || shown[i]->name.starts_with("grain");
        if (tile) {
            // Four copies, so that a seam between tiles would show.
            const gfx::ImagePtr small = image->resized(kCell / 2, kCell / 2);
            for (int k = 0; k < 4; ++k)
                sheet->drawImage(*small, {x + (k % 2) * kCell / 2, y + (k / 2) * kCell / 2,
                                          kCell / 2.0, kCell / 2.0});
        } else {
            // The other images are drawn 124 pixels square, on a black square inset 2 from the
            // cell's edge.
            const gfx::ImagePtr small = image->resized(kCell - 4, kCell - 4);
            sheet->setFillColor(gfx::Color::black());
            sheet->fillRect({x + 2, y + 2, kCell - 4.0, kCell - 4.0});
            sheet->drawImage(*small, {x + 2, y + 2, kCell - 4.0, kCell - 4.0});
        }
        sheet->setFillColor(gfx::Color::white());
        sheet->drawText(shown[i]->name, {x + 3, y + kCell + 1}, font);
    }
    return sheet->makeImage();
}

std::vector<ContactSheetPage> makeContactSheets() {
    std::vector<ContactSheetPage> pages{{"", makeContactSheet()}};
    for (auto& page : makeKindSheets())
        pages.push_back(std::move(page));
    return pages;
}

std::vector<ContactSheetPage> makeKindSheets() {
    std::vector<ContactSheetPage> pages;
    std::vector<std::string> kinds;
    // The sheet names are collected in first-seen order; the linear find skips repeats.
    for (const Resource& resource : allResources())
        if (!resource.sheet.empty() &&
            std::find(kinds.begin(), kinds.end(), resource.sheet) == kinds.end())
            kinds.push_back(resource.sheet);
    for (const std::string& kind : kinds) {
        std::vector<const Resource*> shown;
        for (const Resource& resource : allResources())
            if (resource.sheet == kind) shown.push_back(&resource);
        // Glyphs get two pages, one on white and one on mid grey; every other kind gets one page
        // on grey.
        if (kind == "glyphs") {
            pages.push_back({"-glyphs-on-white", kindSheet(shown, gfx::Color::white())});
            pages.push_back({"-glyphs-on-grey", kindSheet(shown, gfx::Color::grey(0.55))});
        } else {
            pages.push_back({"-" + kind, kindSheet(shown, gfx::Color::grey(0.55))});
        }
    }
    return pages;
}

} // namespace resgen
