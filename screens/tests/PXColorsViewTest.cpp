// The palette's list: its cells in normal and remove mode and what a tap on
// each does. The lists here are not the paint colours (type 1), so the saved
// colours stay untouched.

#include "screens/PXColorsView.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "platform/ui/ImageView.h"
#include "screens/PXColorCell.h"
#include "screens/PXColorSwatch.h"
#include "screens/PXColorsViewDelegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the name of each delegate call in order and keeps the last chosen colour.
class Listener : public PXColorsViewDelegate {
public:
    void pxColorsViewDidSelected(const std::shared_ptr<WDColor>& color) override {
        heard.push_back("selected");
        chosen = color;
    }
    void pxColorsViewDidAdd() override { heard.push_back("add"); }
    void pxColorsViewDidRemove() override { heard.push_back("remove"); }
    std::vector<std::string> heard;
    std::shared_ptr<WDColor> chosen;
};

class PXColorsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tall frame gives room for 56 evenly spaced hues. layoutIfNeeded makes the cells
        // before any test reads them.
        list = PXColorsView::create({0, 0, 320, 1600});
        list->setColorType(1);
        PXColorsView::Colors colors;
        for (int i = 0; i < 56; ++i)
            colors.push_back(WDColor::colorWithHue(i / 56.0, 1, 1, 1));
        list->setColors(colors);
        list->setDelegate(listener);
        list->myCV()->layoutIfNeeded();
    }
    // Lays the collection out again so cells exist after changes. Returns null when the item has
    // no PXColorCell.
    std::shared_ptr<PXColorCell> cell(int64_t item) {
        list->myCV()->layoutIfNeeded();
        return std::dynamic_pointer_cast<PXColorCell>(
            list->myCV()->cellForItemAtIndexPath(ui::IndexPath::forItem(item)));
    }
    void tap(int64_t item) {
        // Calls the selection handler directly instead of sending touches.
        list->collectionViewDidSelectItemAtIndexPath(*list->myCV(), ui::IndexPath::forItem(item));
    }

    std::shared_ptr<PXColorsView> list;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(PXColorsViewTest, ListsTheColoursThenTheAddAndRemoveCells) {
    // 56 colours plus the add and remove cells make 58 items.
    EXPECT_EQ(list->myCV()->numberOfItemsInSection(0), 58);
    ASSERT_NE(cell(3), nullptr);
    EXPECT_EQ(cell(3)->mode(), 0);
    EXPECT_EQ(cell(3)->color(), list->colors()[3]);
    // The add cell, mode 1, carries no colour, and the remove cell is mode 2.
    EXPECT_EQ(cell(56)->mode(), 1);
    EXPECT_EQ(cell(56)->color(), nullptr);
    EXPECT_EQ(cell(57)->mode(), 2);
    for (int64_t item : {3, 55, 56, 57}) {
        EXPECT_FALSE(cell(item)->isInEdit());
        EXPECT_TRUE(cell(item)->decIV()->isHidden());
        EXPECT_EQ(cell(item)->ctlInEditIndex(), 0);
    }
    EXPECT_EQ(cell(3)->frame().size, gfx::Size(60, 60)); // a pad
}

TEST_F(PXColorsViewTest, ATapPicksAColourOrAsksToAddOrToRemove) {
    tap(5);
    tap(56);
    tap(57);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"selected", "add", "remove"}));
    EXPECT_EQ(listener->chosen, list->colors()[5]);
    // Tapping the remove cell only tells the delegate; it does not enter remove mode itself.
    EXPECT_FALSE(list->isInEdit());
}

TEST_F(PXColorsViewTest, RemoveModeBadgesTheRemovableColoursAndRemovesOnlyThem) {
    list->setIsInEdit(true);
    // In remove mode item 53 is not removable but item 54 is badged. The add and remove cells take
    // edit indexes 1 and 2, and only the remove cell's swatch is bordered.
    EXPECT_FALSE(cell(53)->isInEdit());
    EXPECT_TRUE(cell(54)->isInEdit());
    EXPECT_FALSE(cell(54)->decIV()->isHidden());
    EXPECT_EQ(cell(56)->ctlInEditIndex(), 1);
    EXPECT_EQ(cell(57)->ctlInEditIndex(), 2);
    EXPECT_TRUE(cell(57)->colorSwatch()->border());
    EXPECT_FALSE(cell(56)->colorSwatch()->border());

    const auto removed = list->colors()[54];
    // Tapping a protected colour in remove mode neither removes it nor reports it.
    tap(53); // protected: neither removed nor chosen
    EXPECT_EQ(list->colors().size(), 56u);
    tap(54);
    ASSERT_EQ(list->colors().size(), 55u);
    // Removing item 54 shifts the next colour into its place, leaving 55 colours and 57 items.
    EXPECT_NE(list->colors()[54], removed);
    EXPECT_EQ(list->myCV()->numberOfItemsInSection(0), 57);
    // An index past the end is ignored.
    tap(90); // no such item any more
    EXPECT_EQ(list->colors().size(), 55u);
    EXPECT_TRUE(listener->heard.empty());

    // The add cell only leaves remove mode.
    tap(55);
    EXPECT_FALSE(list->isInEdit());
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_TRUE(cell(54)->decIV()->isHidden());
}

TEST_F(PXColorsViewTest, AnAddedColourStandsJustBeforeTheAddCell) {
    const auto saved = WDActiveState::sharedInstance().paintColorsArray().size();
    const auto added = WDColor::colorWithHue(0.5, 0.5, 0.5, 1);
    // The new colour is appended as item 56, which pushes the add cell to 57.
    list->addColor(added);
    EXPECT_EQ(list->colors().size(), 57u);
    EXPECT_EQ(cell(56)->color(), added);
    EXPECT_EQ(cell(57)->mode(), 1);
    // Not the paint colours' list: nothing saved.
    EXPECT_EQ(WDActiveState::sharedInstance().paintColorsArray().size(), saved);
}

} // namespace
