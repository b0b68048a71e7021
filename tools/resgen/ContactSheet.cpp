#include "tools/resgen/ContactSheet.h"

#include "platform/gfx/Context.h"
#include "tools/resgen/ResourceSet.h"

#include <cmath>

namespace resgen {

namespace {

constexpr int kCell = 128;
constexpr int kLabel = 16;
constexpr int kColumns = 12;

} // namespace

gfx::ImagePtr makeContactSheet() {
    std::vector<const Resource*> shown;
    for (const Resource& resource : allResources())
        if (resource.encoding == Encoding::PNG && resource.name != "voroni_points2.png")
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

} // namespace resgen
