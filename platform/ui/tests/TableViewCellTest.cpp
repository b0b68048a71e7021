/*
 * Checks a cell's selected background view: it is placed first among the cell's subviews with the
 * cell's frame, shown only while the cell is selected or highlighted, kept hidden under the None
 * selection style, refitted to a new frame on layout, and taken out of the cell when replaced or
 * cleared.
 */
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(TableViewCellTest, ASelectedBackgroundViewShowsOnlyWhileTheRowIsMarked) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
    cell->setFrame({0, 0, 300, 60});
    auto background = View::create();
    cell->setSelectedBackgroundView(background);
    EXPECT_EQ(cell->subviews().front(), background);
    EXPECT_EQ(background->frame(), gfx::Rect(0, 0, 300, 60));
    EXPECT_TRUE(background->isHidden());
    cell->setSelected(true);
    EXPECT_FALSE(background->isHidden());
    // The view stands in for the plain selection colour.
    EXPECT_EQ(cell->backgroundColour(), Colour::white());
    cell->setSelected(false);
    cell->setHighlighted(true);
    EXPECT_FALSE(background->isHidden());
    cell->setHighlighted(false);
    EXPECT_TRUE(background->isHidden());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setSelected(true);
    EXPECT_TRUE(background->isHidden());

    cell->setFrame({0, 0, 320, 80});
    cell->layoutIfNeeded();
    EXPECT_EQ(background->frame(), gfx::Rect(0, 0, 320, 80));
    auto other = View::create();
    cell->setSelectedBackgroundView(other);
    // Setting a new view takes the previous one out of the cell, and setting null takes out the
    // current one.
    EXPECT_EQ(background->superview(), nullptr);
    cell->setSelectedBackgroundView(nullptr);
    EXPECT_EQ(other->superview(), nullptr);
}

} // namespace
} // namespace ui
