#include "effects/PXFilterAdjustCell.h"

#include "effects/AdjustCellDelegate.h"
#include "effects/FilterAdjust.h"
#include "platform/sys/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the iteration count an adjustment writes, so a row's writes can be
// seen without a GL node.
class CountReceiver : public GPUImageRenderFilterDelegate {
public:
    void filterSetIteraNum(int32_t iteraNum) override { counts.push_back(iteraNum); }
    std::vector<int32_t> counts;
};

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

void endTurn() { sys::RunLoop::main().runUntilIdle(); }

class PXFilterAdjustCellTest : public ::testing::Test {
protected:
    void SetUp() override { row = std::make_shared<PXFilterAdjustCell>(gfx::Rect{5, 10, 250, 40}); }
    void TearDown() override { endTurn(); }
    std::shared_ptr<PXFilterAdjustCell> row;
};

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

TEST_F(PXFilterAdjustCellTest, OtherTypesShowTheLabelOnlyAndDropTheSlider) {
    row->setAdjust(makeAdjust(0, {0.0, 1.0, 0.5}, "threshold"));
    ASSERT_TRUE(row->slider());
    const auto oldSlider = row->slider();
    for (const int64_t type : {1, 2}) {
        row->setAdjust(makeAdjust(type, {0.0, 1.0}, "colors"));
        EXPECT_FALSE(row->slider()) << type;
        EXPECT_EQ(row->adjustLabel()->text(), "colors") << type;
    }
    EXPECT_EQ(oldSlider->superview(), nullptr);
    // A target without a uniform name gives an empty label.
    auto unnamed = makeAdjust(0, {1.0, 2.0, 1.5}, "");
    unnamed->targets().front()->setUniformName(std::nullopt);
    row->setAdjust(unnamed);
    EXPECT_EQ(row->adjustLabel()->text(), "");
    ASSERT_TRUE(row->slider());
    EXPECT_EQ(row->slider()->value(), 1.5);
}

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

TEST_F(PXFilterAdjustCellTest, ValueIsWrittenAtOnceAndTheDelegateToldOnALaterTurn) {
    const auto receiver = std::make_shared<CountReceiver>();
    const auto adjust = makeAdjust(0, {0.0, 100.0, 10.0}, "count", receiver);
    const auto delegate = std::make_shared<RecordingCellDelegate>();
    row->setAdjust(adjust);
    row->setDelegate(delegate);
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
