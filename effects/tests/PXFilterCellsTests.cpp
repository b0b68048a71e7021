// The effect strip's cell, the colour chip and the effect list's cell.

#include "effects/PXFilterCell.h"
#include "effects/PXFilterCellDelegate.h"
#include "effects/PXFilterColorCell.h"
#include "effects/PXFilterHorzCell.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records each value passed to filterSliderChanged, so a test can see whether and when the list
// heard it.
class RecordingListDelegate : public PXFilterCellDelegate {
public:
    void filterSliderChanged(float value) override { values.push_back(value); }
    std::vector<float> values;
};

// On a 100-point square cell the picture fills x 1 to 99 and y 1 to 81, and the name takes the
// strip from 80 to 99, leaving 1 point at the edges. The label starts as Filter.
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

    // Selection only swaps the background between solid blue and clear.
    cell.setSelected(true);
    EXPECT_EQ(cell.backgroundColour(), ui::Colour(0, 0, 1, 1));
    cell.setSelected(false);
    EXPECT_EQ(cell.backgroundColour(), ui::Colour::clear());
}

// The chip's corner radius is half its 30-point side, 15, so it is round; a nullopt colour is
// stored as nullopt, not replaced by a default.
TEST(PXFilterColorCellTest, RoundChipOfItsColour) {
    PXFilterColorCell cell({0, 0, 30, 30});
    EXPECT_EQ(cell.contentView()->cornerRadius(), 15);
    cell.setColor(ui::Colour(1, 0.5, 0, 1));
    EXPECT_EQ(cell.color(), ui::Colour(1, 0.5, 0, 1));
    cell.setColor(std::nullopt);
    EXPECT_EQ(cell.color(), std::nullopt);
}

// On a 200 by 50 cell the label is 120 wide from x 40, the separator is the bottom 1-point line at
// y 49, and no slider exists until adjust is called.
TEST(PXFilterCellTest, NameOverASeparatorAndNoSliderAtFirst) {
    const auto cell = std::make_shared<PXFilterCell>(gfx::Rect{0, 0, 200, 50});
    const auto& label = *cell->filterLabel();
    EXPECT_EQ(label.frame(), (gfx::Rect{40, 0, 120, 50}));
    EXPECT_EQ(label.font(), gfx::Font::systemFont(15));
    EXPECT_EQ(label.textColour(), ui::Colour::white());
    EXPECT_EQ(label.textAlignment(), gfx::TextAlignment::Center);
    EXPECT_EQ(label.text(), "Filter");
    EXPECT_EQ(cell->separator()->frame(), (gfx::Rect{0, 49, 200, 1}));
    EXPECT_EQ(cell->separator()->backgroundColour(), ui::Colour::grey(2.0 / 3));
    EXPECT_FALSE(cell->select());
    EXPECT_FALSE(cell->filterSlider());
    cell->setFilterName("no_such_effect");
    EXPECT_EQ(cell->filterName(), "no_such_effect");
    EXPECT_EQ(label.text(), "no_such_effect");
}

TEST(PXFilterCellTest, SliderComesWithItsRangeAndGoesWhenHiddenOrDeselected) {
    const auto cell = std::make_shared<PXFilterCell>(gfx::Rect{0, 0, 200, 50});
    cell->adjust(true, 4, 24, 15);
    const auto slider = cell->filterSlider();
    ASSERT_TRUE(slider);
    // The slider fills the cell between the top edge and the separator: full width, y 1 to 49.
    EXPECT_EQ(slider->frame(), (gfx::Rect{0, 1, 200, 48}));
    EXPECT_EQ(slider->backgroundColour(), ui::Colour::grey(1, 0.1));
    EXPECT_EQ(slider->superview().get(), cell.get());
    EXPECT_EQ(slider->minimumValue(), 4);
    EXPECT_EQ(slider->maximumValue(), 24);
    EXPECT_EQ(slider->value(), 15);
    // Shown again: the same slider takes the new range, even one above the old.
    cell->adjust(true, 100, 200, 150);
    EXPECT_EQ(cell->filterSlider(), slider);
    EXPECT_EQ(slider->minimumValue(), 100);
    EXPECT_EQ(slider->maximumValue(), 200);
    EXPECT_EQ(slider->value(), 150);

    // Selecting only remembers; deselecting and hiding take the slider away.
    cell->setSelect(true);
    EXPECT_TRUE(cell->select());
    EXPECT_EQ(cell->filterSlider(), slider);
    cell->setSelect(false);
    EXPECT_FALSE(cell->filterSlider());
    EXPECT_EQ(slider->superview(), nullptr);
    // adjust(false, ...) removes the slider even with the same values that just showed it.
    cell->adjust(true, 0, 1, 0.5);
    ASSERT_TRUE(cell->filterSlider());
    cell->adjust(false, 0, 1, 0.5);
    EXPECT_FALSE(cell->filterSlider());
}

// A value change alone does not reach the delegate; only touch-up inside sends the current value,
// 6.5.
TEST(PXFilterCellTest, TheDelegateHearsTheValueWhenTheFingerLifts) {
    const auto cell = std::make_shared<PXFilterCell>(gfx::Rect{0, 0, 200, 50});
    auto delegate = std::make_shared<RecordingListDelegate>();
    cell->setDelegate(delegate);
    cell->adjust(true, 0, 10, 2);
    const auto& slider = *cell->filterSlider();
    cell->filterSlider()->setValue(6.5);
    cell->filterSlider()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_TRUE(delegate->values.empty());
    cell->filterSlider()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(delegate->values, (std::vector<float>{6.5f}));
    // A delegate that is gone is skipped.
    delegate.reset();
    // Calling the handler directly after the delegate is released must not crash, and the cell
    // then reports no delegate.
    cell->filterSliderChanged(slider);
    EXPECT_EQ(cell->delegate(), nullptr);
}

} // namespace
