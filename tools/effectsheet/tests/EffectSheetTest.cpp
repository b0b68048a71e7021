/*
 * Renders the sheet on the shared shader tool's context and checks its contents. It checks the
 * cell count, which projects give no image, which leave the painting nearly as it was, and that
 * every other project changes it. It then samples the drawn sheet to check that each cell's area
 * holds more than a flat fill.
 */
#include "tools/effectsheet/EffectSheet.h"

#include "engine/WDShaderTool.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The largest channel difference between two images of one size.
int largestDifference(const gfx::Image& a, const gfx::Image& b) {
    // Reads row by row through row() rather than one flat buffer, comparing four bytes per pixel;
    // b must be at least as large as a, and the result lies between 0 and 255.
    int largest = 0;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        const uint8_t* p = a.bitmap().row(y);
        const uint8_t* q = b.bitmap().row(y);
        for (int i = 0; i < a.pixelWidth() * 4; ++i)
            largest = std::max(largest, std::abs(p[i] - q[i]));
    }
    return largest;
}

TEST(EffectSheetTest, EveryCellIsDrawnAndTheEffectsChangeThePainting) {
    auto tool = WDShaderTool::sharedShader();
    ASSERT_NE(tool->context(), nullptr);
    tool->makeCurrent();
    const auto painting = effectsheet::samplePainting();
    ASSERT_EQ(painting->pixelWidth(), effectsheet::kSampleSize);
    const auto sheet = effectsheet::renderSheet(painting);
    // One sample cell plus 43 projects, which split into 4 with no result, 2 left unchanged and 37
    // changed.
    ASSERT_EQ(sheet.cells.size(), 44u);
    EXPECT_EQ(sheet.cells.front().title, "sample painting");

    const std::set<std::string> empty = {"contrast_enhance", "high_contrast_hold",
                                         "hold_gassian_blur", "USM_Sharpen"};
    const std::set<std::string> unchanged = {"passthrough_effect", "color_balance"};
    int changed = 0;
    for (size_t i = 1; i < sheet.cells.size(); ++i) {
        const auto& cell = sheet.cells[i];
        if (empty.count(cell.title)) {
            EXPECT_EQ(cell.result, nullptr) << cell.title;
            continue;
        }
        ASSERT_NE(cell.result, nullptr) << cell.title;
        ASSERT_EQ(cell.result->pixelWidth(), effectsheet::kSampleSize) << cell.title;
        const int difference = largestDifference(*cell.result, *painting);
        if (unchanged.count(cell.title)) {
            // A difference of one step in a channel still counts as unchanged.
            EXPECT_LE(difference, 1) << cell.title;
        } else {
            // Changed means some channel of some pixel moved by more than 8.
            EXPECT_GT(difference, 8) << cell.title << " left the painting as it was";
            ++changed;
        }
    }
    EXPECT_EQ(changed, 37);

    // Every cell's area holds a drawing: not one flat colour.
    for (const auto& cell : sheet.cells) {
        std::set<uint32_t> colours;
        const auto& bitmap = sheet.image->bitmap();
        // Samples every seventh pixel in each direction inside the cell rectangle, packing red,
        // green and blue into one 24-bit key.
        for (int y = int(cell.rect.origin.y); y < int(cell.rect.origin.y + cell.rect.size.height);
             y += 7)
            for (int x = int(cell.rect.origin.x);
                 x < int(cell.rect.origin.x + cell.rect.size.width); x += 7) {
                const uint8_t* p = bitmap.pixel(x, y);
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        // More than two colours are required, since a bare checkerboard alone would give exactly
        // two.
        EXPECT_GT(colours.size(), 2u) << cell.title;
    }
}

} // namespace
