/*
 * Checks PXSwitchCell, one radio-style option with a round mark and a label, and PXSwitchButton,
 * which lays its options out in a collection view, side by side or stacked, and keeps one
 * selectIndex. optionSize restates the size expected of an option. The touch fixture puts a 300 x
 * 40 group in a root view, taps cells through a dispatcher, and reads each cell's win flag to see
 * which option is marked. Tests cover sizes, marks, taps, text after a reload, and the rule that
 * setting the same index again does not reload.
 */
#include "screens/PXSwitchButton.h"
#include "screens/PXSwitchCell.h"

#include "platform/gfx/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ui::IndexPath;

// The text height plus 4, passed through float, is the side of the square in front, and the width
// adds that side to the text width. Text 20 high and 70 wide gives 94 x 24.
gfx::Size optionSize(const std::string& text, double fontSize) {
    const gfx::Size m = gfx::measureText(text, gfx::Font::systemFont(fontSize));
    const double h = float(m.height + 4);
    return {m.width + h, h};
}

TEST(PXSwitchCellTest, AnOptionIsItsTextWithASquareInFront) {
    // Includes non-Latin text so measurement is not limited to one script.
    for (const std::string text : {"Landscape", "Portrait", "横屏"}) {
        EXPECT_EQ(PXSwitchCell::estimateBoundSizeForCellWithText(text, 17), optionSize(text, 17));
        // No size given: the system font size.
        EXPECT_EQ(PXSwitchCell::estimateBoundSizeForCellWithText(text, 0),
                  optionSize(text, gfx::Font::kSystemFontSize));
        EXPECT_EQ(PXSwitchCell::estimateBoundSizeForCellWithText(text, -3),
                  optionSize(text, gfx::Font::kSystemFontSize));
    }
}

TEST(PXSwitchCellTest, MarksAndLabelStandByTheCellHeight) {
    auto cell = PXSwitchCell::create({0, 0, 120, 25});
    // 0.12 * 25 is computed in float to match the cell. The mark's side is then 25 - 6 = 19.
    const double i = float(0.12 * 25); // 3 in single precision
    const double side = 25 - 2 * i;
    EXPECT_EQ(cell->radioMark()->frame(), (gfx::Rect{i, i, side, side}));
    EXPECT_EQ(cell->radioMark()->cornerRadius(), side / 2);
    EXPECT_EQ(cell->radioMark()->borderWidth(), 1);
    EXPECT_EQ(cell->radioMark()->superview(), cell->contentView());
    EXPECT_EQ(cell->selectedMark()->superview(), cell->radioMark());
    const gfx::Rect mark = cell->selectedMark()->frame();
    // The chosen mark is inset 0.2 of the side: 3.8 at a side of 19, leaving 11.4 across.
    EXPECT_NEAR(mark.minX(), 0.2 * side, 1e-12);
    EXPECT_NEAR(mark.minY(), 0.2 * side, 1e-12);
    EXPECT_NEAR(mark.width(), 0.6 * side, 1e-12);
    const double right = i + side;
    // The mark ends at 22, so the label starts at 25, 2 down, 96 wide (120 - 24) and 21 tall.
    EXPECT_EQ(cell->label()->frame(), (gfx::Rect{right + i, 2, 120 - (right + 2), 21}));

    EXPECT_EQ(cell->selectedMark()->backgroundColour(), ui::Colour::clear());
    cell->setWin(true);
    EXPECT_EQ(cell->selectedMark()->backgroundColour(), PXSwitchCell::kChosenColour);
    cell->setWin(false);
    EXPECT_EQ(cell->selectedMark()->backgroundColour(), ui::Colour::clear());
    cell->setText("Portrait");
    EXPECT_EQ(cell->label()->text(), "Portrait");
}

TEST(PXSwitchButtonTest, SizeForOptionsSumsOneWayAndTakesTheLargestTheOther) {
    const gfx::Size a = optionSize("Landscape", gfx::Font::kLabelFontSize);
    const gfx::Size b = optionSize("Portrait", gfx::Font::kLabelFontSize);
    // Side by side, each width plus 2 is summed and 4 added; the height is the largest plus 4.
    // Stacked, the two are exchanged. With no options only the 4 x 4 padding remains.
    EXPECT_EQ(PXSwitchButton::sizeForOptions({"Landscape", "Portrait"}, false),
              (gfx::Size{(a.width + 2) + (b.width + 2) + 4, std::max(a.height, b.height) + 4}));
    EXPECT_EQ(PXSwitchButton::sizeForOptions({"Landscape", "Portrait"}, true),
              (gfx::Size{std::max(a.width, b.width) + 4, (a.height + 2) + (b.height + 2) + 4}));
    EXPECT_EQ(PXSwitchButton::sizeForOptions({}, false), (gfx::Size{4, 4}));
}

class PXSwitchButtonTouchTest : public ui::testing::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        root = ui::View::create({0, 0, 400, 300});
        group = PXSwitchButton::create({20, 20, 300, 40});
        root->addSubview(group);
        dispatcher = std::make_unique<ui::TouchDispatcher>(root);
    }
    std::shared_ptr<PXSwitchCell> cellAt(int64_t item) {
        // Both the root and the list are laid out so cellForItemAtIndexPath can return the cell.
        root->layoutIfNeeded();
        group->menuCollectionView()->layoutIfNeeded();
        return std::static_pointer_cast<PXSwitchCell>(
            group->menuCollectionView()->cellForItemAtIndexPath(IndexPath::forItem(item)));
    }
    void tapItem(int64_t item) {
        auto cell = cellAt(item);
        ASSERT_NE(cell, nullptr);
        tap(*dispatcher, cell->convertRectToView(cell->bounds(), root.get()).center());
        // The loop is advanced so the tap's handling finishes before the next check.
        advance(0.3);
    }
    std::vector<bool> wins() {
        std::vector<bool> out;
        for (int64_t i = 0; i < int64_t(group->options().size()); ++i)
            out.push_back(cellAt(i)->win());
        return out;
    }

    ui::ViewPtr root;
    std::shared_ptr<PXSwitchButton> group;
    std::unique_ptr<ui::TouchDispatcher> dispatcher;
};

TEST_F(PXSwitchButtonTouchTest, WithoutOptionsTheListIsEmptyAndStackedItemsHaveNoSize) {
    auto& list = *group->menuCollectionView();
    // With no options the list has no sections, and a stacked item size comes back empty.
    EXPECT_EQ(list.numberOfSections(), 0);
    group->setVertical(true);
    EXPECT_EQ(group->collectionViewLayoutSizeForItemAtIndexPath(list, *list.collectionViewLayout(),
                                                                IndexPath::forItem(0)),
              gfx::Size{});
    // The list cannot scroll and fills the group.
    EXPECT_FALSE(list.isScrollEnabled());
    EXPECT_EQ(list.frame(), group->bounds());
}

TEST_F(PXSwitchButtonTouchTest, ItemsAreSizedByTheirTextAndTakeTheWidthWhenStacked) {
    group->setOptions({"Landscape", "Portrait"});
    auto& list = *group->menuCollectionView();
    auto& layout = *list.collectionViewLayout();
    EXPECT_EQ(list.numberOfSections(), 1);
    EXPECT_EQ(list.numberOfItemsInSection(0), 2);
    EXPECT_EQ(
        group->collectionViewLayoutSizeForItemAtIndexPath(list, layout, IndexPath::forItem(1)),
        optionSize("Portrait", gfx::Font::kLabelFontSize));
    // Stacked, an option keeps its text's height (a taller one would grow
    // its round mark into its text's room).
    group->setVertical(true);
    EXPECT_EQ(
        group->collectionViewLayoutSizeForItemAtIndexPath(list, layout, IndexPath::forItem(1)),
        (gfx::Size{296, optionSize("Portrait", gfx::Font::kLabelFontSize).height}));
}

TEST_F(PXSwitchButtonTouchTest, ATapChoosesItsOptionAndTellsNobodyElse) {
    group->setOptions({"Landscape", "Portrait"});
    // After setOptions the first option is marked by default.
    EXPECT_EQ(wins(), (std::vector<bool>{true, false}));
    tapItem(1);
    EXPECT_EQ(group->selectIndex(), 1);
    EXPECT_EQ(wins(), (std::vector<bool>{false, true}));
    // Tapping the chosen option keeps it chosen.
    tapItem(1);
    EXPECT_EQ(group->selectIndex(), 1);
    EXPECT_EQ(wins(), (std::vector<bool>{false, true}));
    tapItem(0);
    EXPECT_EQ(wins(), (std::vector<bool>{true, false}));
}

TEST_F(PXSwitchButtonTouchTest, EveryOptionReadsWholeAfterAChoiceReloadsTheList) {
    // Options of different widths: a reload may hand one option's cell to
    // the other, which must lay its text out for its new size.
    group->setOptions({"Landscape", "Portrait"});
    for (const int64_t chosen : {1, 0, 1}) {
        group->setSelectIndex(chosen);
        for (int64_t item = 0; item < 2; ++item) {
            auto cell = cellAt(item);
            ASSERT_NE(cell, nullptr);
            cell->layoutIfNeeded();
            SCOPED_TRACE(cell->text());
            EXPECT_FALSE(cell->label()->isTruncated());
            // The same rule as the fixed-size cell: the label starts one inset past the mark and
            // its width is the cell's less the mark's right edge and 2. This holds for whichever
            // cell serves each option.
            EXPECT_EQ(cell->label()->frame().maxX(),
                      cell->radioMark()->frame().maxX() + cell->radioMark()->frame().minX() +
                          cell->bounds().width() - (cell->radioMark()->frame().maxX() + 2));
        }
    }
}

TEST_F(PXSwitchButtonTouchTest, SettingTheSameIndexDoesNotReload) {
    group->setOptions({"Landscape", "Portrait"});
    // A mark the list would redraw from selectIndex if it reloaded.
    cellAt(1)->setWin(true);
    group->setSelectIndex(0);
    EXPECT_EQ(wins(), (std::vector<bool>{true, true})) << "nothing was reloaded";
    group->setSelectIndex(1);
    EXPECT_EQ(wins(), (std::vector<bool>{false, true}));
    // An index outside the options marks none.
    group->setSelectIndex(5);
    EXPECT_EQ(wins(), (std::vector<bool>{false, false}));
}

} // namespace
