/*
 * Checks PXShapeCell, whose picture view sits inside a rounded selection frame inside the content
 * view. One test covers the insets and the frame's colours when selected and deselected. The other
 * checks that setPictureNamed decodes a bundled picture straight to the displayed pixel size,
 * matches an area reduction of the full picture to within one per byte, and clears the image for
 * an unknown name.
 */
#include "screens/PXShapeCell.h"

#include "base/BundleImage.h"
#include "base/BundleImageToFit.h"
#include "platform/gfx/AreaReducer.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

TEST(PXShapeCellTest, ThePictureStandsInsetAndTheMarkShowsOnlyWhenSelected) {
    auto cell = PXShapeCell::create({0, 0, 120, 120});
    // In a 120 cell the frame is inset 10 to 100 square. The picture is inset another 10 inside
    // the frame, so it is 80 square.
    EXPECT_EQ(cell->selectedView()->frame(), (gfx::Rect{10, 10, 100, 100}));
    EXPECT_EQ(cell->selectedView()->superview(), cell->contentView());
    EXPECT_EQ(cell->imageView()->frame(), (gfx::Rect{10, 10, 80, 80}));
    EXPECT_EQ(cell->imageView()->superview(), cell->selectedView());
    EXPECT_EQ(cell->selectedView()->cornerRadius(), 8);

    auto picture = gfx::Image::create(gfx::Bitmap(4, 4, gfx::PixelFormat::RGBA8));
    cell->setImage(picture);
    EXPECT_EQ(cell->imageView()->image(), picture);

    cell->setSelected(true);
    EXPECT_EQ(cell->selectedView()->borderColour(), ui::Colour::black());
    EXPECT_EQ(cell->selectedView()->backgroundColour(), PXShapeCell::kSelectedBackground);
    // Deselected: no frame at all.
    cell->setSelected(false);
    EXPECT_EQ(cell->selectedView()->borderColour(), ui::Colour::clear());
    EXPECT_EQ(cell->selectedView()->backgroundColour(), ui::Colour::clear());
    EXPECT_FALSE(cell->isSelected());
}

TEST(PXShapeCellTest, APictureIsDecodedAtTheSizeItIsShown) {
    auto cell = PXShapeCell::create({0, 0, 120, 120});
    const double scale = ui::Screen::main().scale();
    // The pixel side is the 80 point view times the screen scale, rounded up. At scale 2 that is
    // 160.
    const int side = int(std::ceil(80 * scale));
    cell->setPictureNamed("sticker0");
    const gfx::ImagePtr shown = cell->imageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), side);
    EXPECT_EQ(shown->pixelHeight(), side);
    EXPECT_EQ(shown->scale(), scale);
    // Up to rounding, what shrinking the whole picture gives.
    const gfx::ImagePtr whole = bundleImageNamed("sticker0");
    // The comparison only tests shrinking if the full picture is larger than the shown side.
    ASSERT_TRUE(whole && whole->pixelWidth() > side);
    const gfx::Bitmap reduced = gfx::reduceByArea(whole->bitmap(), {side, side});
    ASSERT_EQ(reduced.byteCount(), shown->bitmap().byteCount());
    int largest = 0;
    // Keeps the largest difference over every byte of every channel.
    for (size_t i = 0; i < reduced.byteCount(); ++i)
        largest =
            std::max(largest, std::abs(int(reduced.data()[i]) - int(shown->bitmap().data()[i])));
    EXPECT_LE(largest, 1);

    // An unknown name leaves no image at all, not the picture shown before.
    cell->setPictureNamed("no such picture");
    EXPECT_FALSE(cell->imageView()->image());
}

} // namespace
