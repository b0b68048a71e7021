#include "screens/PXShapeCell.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

namespace {

TEST(PXShapeCellTest, ThePictureStandsInsetAndTheMarkShowsOnlyWhenSelected) {
    auto cell = PXShapeCell::create({0, 0, 120, 120});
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

} // namespace
