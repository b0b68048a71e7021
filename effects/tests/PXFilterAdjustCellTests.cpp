/*
 * Exercises one adjustment row on its own: its label's frame and font, which control it builds for
 * each adjustment type, how a choice list turns choices into colour chips, and when values reach a
 * filter and the row's delegate. Adjustments come from makeAdjust with a single target. A
 * CountReceiver on that target records each iteration count written, and a RecordingCellDelegate
 * logs notices in order. Writes are expected at once, but delegate notices only after endTurn
 * drains the main run loop, so each test calls endTurn before checking the delegate, and TearDown
 * drains whatever is still queued.
 */
#include "effects/PXFilterAdjustCell.h"

#include "effects/AdjustCellDelegate.h"
#include "effects/FilterAdjust.h"
#include "effects/PXFilterColorCell.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/FlowLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Takes the iteration count an adjustment writes, so a row's writes can be
// seen without a GL node.
class CountReceiver : public GPUImageRenderFilterDelegate {
public:
    // Appends every count in call order, so a test can compare the whole sequence, for example {7,
    // 12} after two choices.
    void filterSetIteraNum(int32_t iteraNum) override { counts.push_back(iteraNum); }
    std::vector<int32_t> counts;
};

// Logs each notice as "change" (from adjustValueOnChange) or "changed" (from
// adjustValueDidChanged), together with the adjustment passed, so tests can check both the order
// and which adjustment was reported.
class RecordingCellDelegate : public AdjustCellDelegate {
public:
    void adjustValueOnChange(const std::shared_ptr<FilterAdjust>& adjust) override {
        calls.push_back("change");
        adjusts.push_back(adjust);
    }
    void adjustValueDidChanged(const std::shared_ptr<FilterAdjust>& adjust) override {
        calls.push_back("changed");
        adjusts.push_back(adjust);
    }
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<FilterAdjust>> adjusts;
};

// Builds a FilterAdjust with one AdjustTarget whose uniform name becomes the row's label. The
// tests read the values by type: for type 0 they are minimum, maximum and current; for type 1 each
// element is a choice. Only when a receiver is passed does the target get setSetItera(true) and
// the receiver as its filter; tests without one record no counts.
std::shared_ptr<FilterAdjust> makeAdjust(int64_t type, sys::Array values, const std::string& name,
                                         const std::shared_ptr<CountReceiver>& receiver = {}) {
    auto target = std::make_shared<AdjustTarget>();
    target->setUniformName(name);
    if (receiver) {
        target->setSetItera(true);
        target->setFilter(receiver);
    }
    auto adjust = std::make_shared<FilterAdjust>();
    adjust->setType(type);
    adjust->setValues(std::move(values));
    adjust->setTargets({target});
    return adjust;
}

// Runs the main run loop until it is idle; queued delegate notices run here, not during the call
// that queued them.
void endTurn() { sys::RunLoop::main().runUntilIdle(); }

class PXFilterAdjustCellTest : public ::testing::Test {
protected:
    // Every test starts from a fresh 250 by 40 row; the label and control frames checked below are
    // relative to the row, so its origin of (5, 10) plays no part in them.
    void SetUp() override { row = std::make_shared<PXFilterAdjustCell>(gfx::Rect{5, 10, 250, 40}); }
    void TearDown() override { endTurn(); }
    std::shared_ptr<PXFilterAdjustCell> row;
};

// The label starts 80 wide and becomes 62.5 after setLabelLength(52.5), so its width is the stored
// length plus 10, while its height stays the row's 40.
TEST_F(PXFilterAdjustCellTest, LabelStartsCentredAtTwelvePointsAndFollowsTheLength) {
    const auto& label = *row->adjustLabel();
    EXPECT_EQ(label.frame(), (gfx::Rect{0, 0, 80, 40}));
    EXPECT_EQ(label.font(), gfx::Font::systemFont(12));
    EXPECT_EQ(label.textAlignment(), gfx::TextAlignment::Center);
    EXPECT_EQ(label.textColour(), ui::Colour::black());
    row->setLabelLength(52.5);
    EXPECT_EQ(label.frame(), (gfx::Rect{0, 0, 62.5, 40}));
    EXPECT_EQ(row->labelLength(), 52.5);
}

// With a label length of 40 the label ends at x 50, so the slider fills the rest of the 250-wide
// row: origin 50, width 200. The values {4, 24, 15} give minimum, maximum and starting value in
// that order, and the uniform name blurRadius is shown as Blur Radius.
TEST_F(PXFilterAdjustCellTest, SliderAdjustmentGetsASliderBesideTheLabelAtItsLastValue) {
    row->setLabelLength(40);
    row->setAdjust(makeAdjust(0, {4.0, 24.0, 15.0}, "blurRadius"));
    EXPECT_EQ(row->adjustLabel()->text(), "Blur Radius");
    ASSERT_TRUE(row->slider());
    const auto& slider = *row->slider();
    EXPECT_EQ(slider.minimumValue(), 4);
    EXPECT_EQ(slider.maximumValue(), 24);
    EXPECT_EQ(slider.value(), 15);
    EXPECT_EQ(slider.frame(), (gfx::Rect{50, 0, 200, 40}));
    EXPECT_EQ(slider.superview().get(), row.get());
}

// Changing type removes the old control from the row and clears its accessor, so at most one of
// slider and choice list exists at a time; the list can also be found by its tag. With neither
// control, the label shows the raw uniform name.
TEST_F(PXFilterAdjustCellTest, EachTypeKeepsOnlyItsOwnControl) {
    row->setAdjust(makeAdjust(0, {0.0, 1.0, 0.5}, "threshold"));
    ASSERT_TRUE(row->slider());
    const auto oldSlider = row->slider();
    row->setAdjust(makeAdjust(1, {1.0, 2.0}, "colors"));
    EXPECT_FALSE(row->slider());
    EXPECT_EQ(oldSlider->superview(), nullptr);
    ASSERT_TRUE(row->selectionView());
    const auto oldList = row->selectionView();
    EXPECT_EQ(row->viewWithTag(PXFilterAdjustCell::kSelectionViewTag), oldList);
    // Another type shows the label only.
    row->setAdjust(makeAdjust(2, {0.0, 1.0}, "colors"));
    EXPECT_FALSE(row->slider());
    EXPECT_FALSE(row->selectionView());
    EXPECT_EQ(oldList->superview(), nullptr);
    EXPECT_EQ(row->adjustLabel()->text(), "colors");
    // A slider again takes the choice list away.
    row->setAdjust(makeAdjust(1, {1.0}, "colors"));
    // Type 1 and then type 0: the second call must drop the list the first call built, and the
    // slider's value comes from the third element, 0.25.
    row->setAdjust(makeAdjust(0, {0.0, 1.0, 0.25}, "threshold"));
    EXPECT_FALSE(row->selectionView());
    ASSERT_TRUE(row->slider());
    EXPECT_EQ(row->slider()->value(), 0.25);
    // A target without a uniform name gives an empty label.
    auto unnamed = makeAdjust(0, {1.0, 2.0, 1.5}, "");
    // The name is cleared after makeAdjust, because the helper always sets a string and cannot
    // build the nullopt case itself.
    unnamed->targets().front()->setUniformName(std::nullopt);
    row->setAdjust(unnamed);
    EXPECT_EQ(row->adjustLabel()->text(), "");
    ASSERT_TRUE(row->slider());
    EXPECT_EQ(row->slider()->value(), 1.5);
}

// The list takes the slider's place (x 50, width 200) and lays out 28-point chips in one
// horizontal line, 5 points apart. Each chip's corner radius is half its side, 14, which makes it
// a circle.
TEST_F(PXFilterAdjustCellTest, ChoiceListIsALineOfRoundChipsBesideTheLabel) {
    row->setLabelLength(40);
    const sys::Array red{1.0, 0.0, 0.0};
    const sys::Array halfBlue{0.0, 0.0, 1.0, 0.5};
    const sys::Array outOfRange{2.0, 0.0, 0.0};
    // Four choices: red, blue at alpha 0.5, the bare number 3, and a triple holding 2.0, which is
    // out of range. Every choice becomes an item, whether or not it reads as a colour.
    row->setAdjust(makeAdjust(1, {red, halfBlue, 3.0, outOfRange}, "colors"));
    const auto list = row->selectionView();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->frame(), (gfx::Rect{50, 0, 200, 40}));
    EXPECT_EQ(list->superview().get(), row.get());
    const auto layout = std::dynamic_pointer_cast<ui::FlowLayout>(list->collectionViewLayout());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->scrollDirection(), ui::ScrollDirection::Horizontal);
    EXPECT_EQ(layout->itemSize(), (gfx::Size{28, 28}));
    EXPECT_EQ(layout->minimumInteritemSpacing(), 0);
    EXPECT_EQ(layout->minimumLineSpacing(), 5);

    ASSERT_EQ(list->numberOfSections(), 1);
    EXPECT_EQ(list->numberOfItemsInSection(0), 4);
    // Layout runs before the cells are fetched, so all four chips asked for below are expected to
    // exist.
    list->layoutIfNeeded();
    std::vector<std::optional<ui::Colour>> colours;
    for (int64_t i = 0; i < 4; ++i) {
        auto chip = std::dynamic_pointer_cast<PXFilterColorCell>(
            list->cellForItemAtIndexPath(ui::IndexPath::forItem(i)));
        ASSERT_TRUE(chip) << i;
        EXPECT_EQ(chip->contentView()->cornerRadius(), 14) << i;
        colours.push_back(chip->color());
    }
    // Only a choice of three or four numbers from 0 to 1 reads as a colour.
    EXPECT_EQ(colours,
              (std::vector<std::optional<ui::Colour>>{
                  ui::Colour(1, 0, 0, 1), ui::Colour(0, 0, 1, 0.5), std::nullopt, std::nullopt}));

    // A choice list without choices has no section; the same view is kept.
    row->setAdjust(makeAdjust(1, {}, "colors"));
    EXPECT_EQ(row->selectionView(), list);
    EXPECT_EQ(list->numberOfSections(), 0);
}

// Choosing item 1 writes the 7 held in a one-element list, and item 2 writes 12. Both writes reach
// counts at once, while each choice queues its own "changed" notice that arrives only at endTurn.
TEST_F(PXFilterAdjustCellTest, ChoosingWritesTheChoiceAndTellsTheDelegateLater) {
    const auto receiver = std::make_shared<CountReceiver>();
    const sys::Array listed{7.0};
    const auto adjust = makeAdjust(1, {3.0, listed, 12.0}, "count", receiver);
    const auto delegate = std::make_shared<RecordingCellDelegate>();
    row->setAdjust(adjust);
    row->setDelegate(delegate);
    auto& list = *row->selectionView();
    // A plain number and a list holding one are both written.
    row->collectionViewDidSelectItemAtIndexPath(list, ui::IndexPath::forItem(1));
    row->collectionViewDidSelectItemAtIndexPath(list, ui::IndexPath::forItem(2));
    EXPECT_EQ(receiver->counts, (std::vector<int32_t>{7, 12}));
    EXPECT_TRUE(delegate->calls.empty());
    endTurn();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"changed", "changed"}));
    EXPECT_EQ(delegate->adjusts.back(), adjust);

    // An item past the choices writes and tells nothing.
    row->collectionViewDidSelectItemAtIndexPath(list, ui::IndexPath::forItem(3));
    endTurn();
    EXPECT_EQ(receiver->counts.size(), 2u);
    EXPECT_EQ(delegate->calls.size(), 2u);
}

// Passing the identical adjustment object again counts as no change: the slider keeps the moved
// value of 20 and does not go back to the stored 15.
TEST_F(PXFilterAdjustCellTest, TheSameAdjustmentAgainKeepsTheSliderWhereItWas) {
    const auto adjust = makeAdjust(0, {4.0, 24.0, 15.0}, "blurRadius");
    row->setAdjust(adjust);
    row->slider()->setValue(20);
    row->setAdjust(adjust);
    EXPECT_EQ(row->slider()->value(), 20);
    // Another adjustment reuses the slider with its own range.
    const auto slider = row->slider();
    row->setAdjust(makeAdjust(0, {100.0, 200.0, 150.0}, "other"));
    EXPECT_EQ(row->slider(), slider);
    EXPECT_EQ(slider->minimumValue(), 100);
    EXPECT_EQ(slider->value(), 150);
}

// Slider value 42.7 is written as 42, and 7.9 later as 7, so the fraction is dropped. A value
// change from the slider reaches the delegate as "change", and a direct adjustValueDidChanged as
// "changed"; both notices wait for the next turn.
TEST_F(PXFilterAdjustCellTest, ValueIsWrittenAtOnceAndTheDelegateToldOnALaterTurn) {
    const auto receiver = std::make_shared<CountReceiver>();
    const auto adjust = makeAdjust(0, {0.0, 100.0, 10.0}, "count", receiver);
    const auto delegate = std::make_shared<RecordingCellDelegate>();
    row->setAdjust(adjust);
    row->setDelegate(delegate);
    // Drains the run loop before acting, so only notices queued by the actions below are counted.
    endTurn();

    // The row's own slider sends value changes only.
    row->slider()->setValue(42.7);
    row->slider()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(receiver->counts, (std::vector<int32_t>{42}));
    EXPECT_TRUE(delegate->calls.empty());
    endTurn();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"change"}));
    EXPECT_EQ(delegate->adjusts.back(), adjust);

    row->slider()->setValue(7.9);
    row->adjustValueDidChanged(*row->slider());
    EXPECT_EQ(receiver->counts.back(), 7);
    EXPECT_EQ(delegate->calls.size(), 1u);
    endTurn();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"change", "changed"}));
}

// Releasing the test's only reference before the turn ends leaves the queued notice with a
// delegate that no longer exists. The test expects it to be skipped, and both calls still write 30
// at once.
TEST_F(PXFilterAdjustCellTest, AGoneDelegateIsNotToldButTheValueIsWritten) {
    const auto receiver = std::make_shared<CountReceiver>();
    row->setAdjust(makeAdjust(0, {0.0, 100.0, 10.0}, "count", receiver));
    auto delegate = std::make_shared<RecordingCellDelegate>();
    row->setDelegate(delegate);
    row->slider()->setValue(30);
    row->adjustValueChange(*row->slider());
    delegate.reset(); // gone before the queued notice runs
    endTurn();
    row->adjustValueChange(*row->slider());
    endTurn();
    EXPECT_EQ(receiver->counts, (std::vector<int32_t>{30, 30}));
}

} // namespace
