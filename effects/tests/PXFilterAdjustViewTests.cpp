/*
 * Checks the adjustment panel without GL or a layer: its look, how setFilter turns a process's
 * adjustments into rows stacked 50 points apart and sizes the panel, when it keeps its rows, and
 * how every label's width is chosen. processWith builds a process whose adjustments are all type-0
 * sliders from 0 to 10 at 5, named by the given strings. The panel is never added to a window, and
 * TearDown drains the run loop so queued notices from one test do not run in the next.
 */
#include "effects/PXFilterAdjustView.h"

#include "base/ShowTool.h"
#include "effects/FilterAdjust.h"
#include "effects/GPUImageRenderProcess.h"
#include "effects/PXFilterAdjustCell.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

std::shared_ptr<FilterAdjust> sliderAdjust(const std::string& name, sys::Array values) {
    auto target = std::make_shared<AdjustTarget>();
    target->setUniformName(name);
    auto adjust = std::make_shared<FilterAdjust>();
    adjust->setType(0);
    adjust->setValues(std::move(values));
    adjust->setTargets({target});
    return adjust;
}

std::shared_ptr<GPUImageRenderProcess> processWith(std::vector<std::string> names) {
    auto process = std::make_shared<GPUImageRenderProcess>();
    std::vector<std::shared_ptr<FilterAdjust>> adjusts;
    for (const auto& name : names)
        adjusts.push_back(sliderAdjust(name, {0.0, 10.0, 5.0}));
    process->setFilterAdjusts(std::move(adjusts));
    return process;
}

// Width of the text in the 10-point system font with no size limit; labelLength is expected to
// equal this measure exactly.
double measureAtTen(const std::string& text) {
    const double unbounded = std::numeric_limits<float>::max();
    return ShowTool::getTextSize(text, gfx::Font::systemFont(10), {unbounded, unbounded}).width;
}

class PXFilterAdjustViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = std::make_shared<PXFilterAdjustView>(gfx::Rect{30, 200, 260, 0});
        panel->setHidden(true);
    }
    void TearDown() override { sys::RunLoop::main().runUntilIdle(); }
    std::shared_ptr<PXFilterAdjustView> panel;
};

TEST_F(PXFilterAdjustViewTest, StartsAsATranslucentRoundedPanelWithoutRows) {
    EXPECT_TRUE(panel->isUserInteractionEnabled());
    EXPECT_EQ(panel->cornerRadius(), 4);
    ASSERT_TRUE(panel->backgroundColour());
    EXPECT_EQ(*panel->backgroundColour(), (ui::Colour{1, 1, 1, 0.4}));
    EXPECT_TRUE(panel->adjustCells().empty());
}

// Rows sit at x 5, starting 10 down, each 250 by 40 and 50 apart. With two rows the last ends at
// 100, and 10 more below gives the panel's height of 110. Each row gets its own adjustment and the
// panel as its delegate.
TEST_F(PXFilterAdjustViewTest, TwoAdjustmentsGiveTwoRowsFiftyPointsApart) {
    const auto process = processWith({"sharpness", "contrast"});
    panel->setFilter(process);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->frame(), (gfx::Rect{30, 200, 260, 110}));
    ASSERT_EQ(panel->adjustCells().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& row = panel->adjustCells()[i];
        EXPECT_EQ(row->frame(), (gfx::Rect{5, 10 + 50.0 * double(i), 250, 40})) << i;
        EXPECT_EQ(row->superview().get(), panel.get());
        EXPECT_EQ(row->adjust(), process->filterAdjusts()[i]);
        EXPECT_EQ(row->delegate().get(), static_cast<AdjustCellDelegate*>(panel.get()));
    }
    // Another process replaces the rows.
    const auto oldRows = panel->adjustCells();
    // A different process removes the old rows from the panel and resizes it for one row: 10 + 40
    // + 10 = 60.
    panel->setFilter(processWith({"threshold"}));
    ASSERT_EQ(panel->adjustCells().size(), 1u);
    EXPECT_EQ(panel->frame(), (gfx::Rect{30, 200, 260, 60}));
    for (const auto& row : oldRows)
        EXPECT_EQ(row->superview(), nullptr);
}

TEST_F(PXFilterAdjustViewTest, AProcessWithoutAdjustmentsHidesThePanelAndKeepsTheRows) {
    const auto shown = processWith({"sharpness", "contrast"});
    panel->setFilter(shown);
    const auto rows = panel->adjustCells();
    // An empty process and a null one both only hide the panel: the rows and the 110 height from
    // the last shown process stay.
    for (const auto& bare : {processWith({}), std::shared_ptr<GPUImageRenderProcess>()}) {
        panel->setFilter(bare);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(panel->adjustCells(), rows);
        EXPECT_EQ(panel->frame().size.height, 110);
    }
}

// Passing the same process again only unhides the panel: the rows are not rebuilt, so the moved
// slider keeps 9 instead of going back to 5.
TEST_F(PXFilterAdjustViewTest, TheSameProcessAgainOnlyShowsThePanel) {
    const auto process = processWith({"sharpness", "contrast"});
    panel->setFilter(process);
    const auto rows = panel->adjustCells();
    rows[1]->slider()->setValue(9);
    panel->setHidden(true);
    panel->setFilter(process);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->adjustCells(), rows);
    EXPECT_EQ(rows[1]->slider()->value(), 9);
    EXPECT_EQ(panel->filter(), process);
}

TEST_F(PXFilterAdjustViewTest, EveryLabelTakesTheMeasureOfTheLongestTextPlusTen) {
    // Six wide characters against eleven narrow ones: the count decides,
    // not the drawn width.
    const std::string shortText = "WWWWWW", longText = "iiiiiiiiiii";
    ASSERT_GT(measureAtTen(shortText), measureAtTen(longText));
    // Every row gets the measure of the name with the most characters, and every label is that
    // measure plus 10 wide.
    panel->setFilter(processWith({shortText, longText}));
    const double expected = measureAtTen(longText);
    for (const auto& row : panel->adjustCells()) {
        EXPECT_DOUBLE_EQ(row->labelLength(), expected);
        EXPECT_DOUBLE_EQ(row->adjustLabel()->frame().size.width, expected + 10);
    }
    // Characters, not bytes: four two-byte letters are shorter than five.
    panel->setFilter(processWith({"\u00e9\u00e9\u00e9\u00e9", "abcde"}));
    EXPECT_DOUBLE_EQ(panel->adjustCells()[0]->labelLength(), measureAtTen("abcde"));
}

TEST_F(PXFilterAdjustViewTest, EveryLabelReadsWholeInItsRow) {
    // Drawn larger than they were measured, and a wide text beside one
    // with more characters: each is drawn smaller rather than cut.
    const std::vector<std::vector<std::string>> panels = {
        {"Threshold"}, {"Saturation", "Hue"}, {"WWWWWW", "iiiiiiiiiii"}};
    // For each set, no label may be cut short, and each keeps the width labelLength + 10.
    for (const auto& names : panels) {
        panel->setFilter(processWith(names));
        ASSERT_EQ(panel->adjustCells().size(), names.size());
        for (const auto& row : panel->adjustCells()) {
            const auto& label = *row->adjustLabel();
            EXPECT_FALSE(label.isTruncated()) << label.text();
            EXPECT_DOUBLE_EQ(label.frame().size.width, row->labelLength() + 10);
        }
    }
}

TEST_F(PXFilterAdjustViewTest, UpdatesWithoutAProcessOrLayerDoNothing) {
    // Calls that only need to return: first with no process, then with a process but no layer.
    panel->updateFilter(false);
    const auto process = processWith({"sharpness"});
    panel->setFilter(process);
    panel->updateFilter(false); // no layer
    SUCCEED();
}

} // namespace
