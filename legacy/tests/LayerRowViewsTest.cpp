// The layer row's thumbnail view and the selected rows' gradient.

#include "legacy/widgets/WDCellSelectionView.h"
#include "legacy/widgets/WDImageView.h"
#include "platform/gfx/Context.h"
#include "platform/ui/Compositor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

// Fills an image context of the given size, at scale 1, with one colour.
gfx::ImagePtr solid(gfx::Size size, const gfx::Color& colour) {
    auto context = gfx::Context::imageContext(size, 1);
    context->setFillColor(colour);
    context->fillRect({{0, 0}, size});
    return context->makeImage();
}

// Copies the four bytes of one bitmap pixel. The tests compare them as red, green, blue and alpha.
std::array<int, 4> pixel(const gfx::Image& image, int x, int y) {
    const uint8_t* p = image.bitmap().pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(WDImageViewTest, TheImageSizesTheViewAboutItsCentre) {
    auto view = std::make_shared<WDImageView>(gfx::Rect{100, 100, 40, 40});
    view->setScalingFactor(0.5f);
    EXPECT_EQ(view->frame().size, gfx::Size(40, 40)); // only the next image uses it
    view->setImage(solid({400, 300}, {1, 0, 0, 1}));
    // At factor 0.5 the 400 by 300 image gives a 200 by 150 frame kept on the old centre (120,
    // 120). The origin is 120 - 100 = 20 across and 120 - 75 = 45 down.
    EXPECT_EQ(view->frame(), gfx::Rect(20, 45, 200, 150));
    EXPECT_EQ(view->cornerRadius(), 5.0f);
    EXPECT_EQ(view->shadowOpacity(), 0.4);
    EXPECT_EQ(view->shadowRadius(), 3);
    view->setScalingFactor(1);
    view->setImage(solid({10, 40}, {1, 0, 0, 1}));
    EXPECT_EQ(view->cornerRadius(), 0.0f);
}

TEST(WDImageViewTest, OpacityFadesTheImageOverTheCheckerboard) {
    auto view = std::make_shared<WDImageView>(gfx::Rect{0, 0, 10, 10});
    view->setImage(solid({60, 60}, {1, 0, 0, 1}));
    auto opaque = ui::renderToImage(*view, 1);
    ASSERT_TRUE(opaque.ok());
    EXPECT_EQ(pixel(**opaque, 30, 30), (std::array<int, 4>{255, 0, 0, 255}));
    // Outside the rounded corner the image is clipped away.
    EXPECT_NE(pixel(**opaque, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));

    // At opacity 0 only the checkerboard remains: opaque, with all three colour channels equal.
    view->setOpacity(0);
    auto clear = ui::renderToImage(*view, 1);
    ASSERT_TRUE(clear.ok());
    const auto checker = pixel(**clear, 30, 30);
    EXPECT_EQ(checker[3], 255);
    EXPECT_EQ(checker[0], checker[1]); // grey or white: no red left
    EXPECT_EQ(checker[1], checker[2]);

    // At half opacity, red still leads green by more than 60 while green stays above 60, so both
    // the image and the checkerboard show through.
    view->setOpacity(0.5f);
    auto half = ui::renderToImage(*view, 1);
    ASSERT_TRUE(half.ok());
    const auto mixed = pixel(**half, 30, 30);
    EXPECT_GT(mixed[0], mixed[1] + 60);
    EXPECT_GT(mixed[1], 60);
}

TEST(WDCellSelectionViewTest, RunsFromTheStartColourAtTheTopToTheEndColour) {
    auto view = std::make_shared<WDCellSelectionView>(gfx::Rect{0, 0, 50, 100});
    auto image = ui::renderToImage(*view, 1);
    ASSERT_TRUE(image.ok());
    // Samples the top row and the bottom row at mid-width. Red and blue must each be within 2 of
    // the expected values; green isn't checked.
    const auto top = pixel(**image, 25, 0);
    const auto bottom = pixel(**image, 25, 99);
    EXPECT_LE(std::abs(top[0] - 206), 2);
    EXPECT_LE(std::abs(top[2] - 237), 2);
    EXPECT_LE(std::abs(bottom[0] - 115), 2);
    EXPECT_LE(std::abs(bottom[2] - 179), 2);
    // With both ends black, the whole gradient is black, including mid-height.
    view->setStartColor({0, 0, 0, 1});
    view->setEndColor({0, 0, 0, 1});
    auto black = ui::renderToImage(*view, 1);
    ASSERT_TRUE(black.ok());
    EXPECT_EQ(pixel(**black, 25, 50), (std::array<int, 4>{0, 0, 0, 255}));
}

} // namespace
