// The effect strip's cell and the colour chip.

#include "effects/PXFilterColorCell.h"
#include "effects/PXFilterHorzCell.h"

#include <gtest/gtest.h>

namespace {

TEST(PXFilterHorzCellTest, ThumbnailOverNameAndBlueWhenSelected) {
    PXFilterHorzCell cell({0, 0, 100, 100});
    EXPECT_EQ(cell.filterImageView()->frame(), (gfx::Rect{1, 1, 98, 80}));
    EXPECT_EQ(cell.filterImageView()->contentMode(), ui::ContentMode::ScaleAspectFit);
    EXPECT_EQ(cell.filterLabel()->frame(), (gfx::Rect{1, 80, 98, 19}));
    EXPECT_EQ(cell.filterLabel()->text(), "Filter");
    EXPECT_EQ(cell.filterLabel()->font().pointSize(), 12);

    cell.setFilterName("no_such_effect");
    EXPECT_EQ(cell.filterName(), "no_such_effect");
    // The name is its own label when nothing translates it; no picture.
    EXPECT_EQ(cell.filterLabel()->text(), "no_such_effect");
    EXPECT_EQ(cell.filterImageView()->image(), nullptr);

    cell.setSelected(true);
    EXPECT_EQ(cell.backgroundColour(), ui::Colour(0, 0, 1, 1));
    cell.setSelected(false);
    EXPECT_EQ(cell.backgroundColour(), ui::Colour::clear());
}

TEST(PXFilterColorCellTest, RoundChipOfItsColour) {
    PXFilterColorCell cell({0, 0, 30, 30});
    EXPECT_EQ(cell.contentView()->cornerRadius(), 15);
    cell.setColor(ui::Colour(1, 0.5, 0, 1));
    EXPECT_EQ(cell.color(), ui::Colour(1, 0.5, 0, 1));
    cell.setColor(std::nullopt);
    EXPECT_EQ(cell.color(), std::nullopt);
}

} // namespace
