/*
 * Tests a menu widget shown in a popover. The fixture builds seven titled items split by two
 * separators, places the menu in a popover presented from an anchor view, and records the title of
 * each item whose action fires. The tests check the row layout, the widening and tinting an icon
 * brings, and the highlight that follows a sliding touch. They also check that lifting the touch
 * dismisses the popover and reports one close to the delegate. Every touch is sent after the
 * fixture has presented the popover and given the menu its popover and delegate, with the clock
 * advanced between touch phases.
 */
#include "legacy/tests/LegacyTestSupport.h"

#include "legacy/widgets/WDMenu.h"
#include "platform/gfx/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using legacytest::WidgetTest;
using ui::TouchPhase;
using Strings = std::vector<std::string>;

// Counts dismissals reported through the popover delegate callback, so a test can check that each
// lift closes the popover exactly once.
class ClosedCounter : public ui::PopoverControllerDelegate {
public:
    int closed = 0;
    void popoverControllerDidDismissPopover(ui::PopoverController&) override { ++closed; }
};

// The gear menu of the older painting screen, shown in a popover from a
// bar button as its owner shows it.
class WDMenuTest : public WidgetTest {
protected:
    // Rows come out as indexes 0 to 3 for the layer items, 4 for a separator, 5 and 6 for Copy and
    // Paste, 7 for a separator and 8 for Clear, nine in all. The popover content size is read from
    // the menu's frame, so create has already sized the menu. The menu gets its popover and
    // delegate only after presentation, and the final layout pass settles frames before any touch.
    void SetUp() override {
        WidgetTest::SetUp();
        WDMenu::Items items;
        for (const char* title : {"Add Layer", "Duplicate", "Delete", "Merge Down"})
            items.push_back(item(title));
        items.push_back(WDMenuItem::separatorItem());
        for (const char* title : {"Copy", "Paste"})
            items.push_back(item(title));
        items.push_back(WDMenuItem::separatorItem());
        items.push_back(item("Clear"));
        menu = WDMenu::create(items);
        auto content = std::make_shared<ui::ViewController>();
        content->setView(menu);
        popover = ui::PopoverController::create(content);
        popover->setPopoverContentSize(menu->frame().size);
        anchor = ui::View::create({900, 0, 44, 44});
        window->addSubview(anchor);
        owner = std::make_shared<ClosedCounter>();
        popover->presentPopoverFromRect(anchor->bounds(), anchor, ui::PopoverArrowDirectionUp,
                                        false);
        menu->setPopover(popover);
        menu->setDelegate(owner);
        window->layoutIfNeeded();
    }
    // Each action appends its sender's title to chosen, so a test tells which item fired by its
    // title alone.
    std::shared_ptr<WDMenuItem> item(const std::string& title) {
        return WDMenuItem::itemWithTitle(title, [this](WDMenuItem& sender, const ui::Event*) {
            chosen.push_back(sender.title());
        });
    }
    // The middle of a row, on the screen.
    gfx::Point row(size_t index) const {
        // Row rects are in the menu's own coordinates; converting to a null view gives the window
        // point that send expects.
        return menu->convertRectToView(menu->rowRects()[index], nullptr).center();
    }
    std::shared_ptr<WDMenu> menu;
    std::shared_ptr<ui::PopoverController> popover;
    ui::ViewPtr anchor;
    std::shared_ptr<ClosedCounter> owner;
    Strings chosen;
};

// Seven 40-point rows plus two 5-point separators give 7 × 40 + 2 × 5 = 290. The separator at
// index 4 starts at 4 × 40 = 160, and Copy at index 5 starts just below it at 165.
TEST_F(WDMenuTest, SevenItemsAndTwoSeparatorsMakeTheMinimumWidthAndTheirRows) {
    EXPECT_EQ(menu->frame(), (gfx::Rect{0, 0, 200, 290}));
    ASSERT_EQ(menu->rowRects().size(), 9u);
    EXPECT_EQ(menu->rowRects()[4], (gfx::Rect{0, 160, 200, 5}));
    EXPECT_EQ(menu->rowRects()[5], (gfx::Rect{0, 165, 200, 40}));
    auto label = menu->items()[0]->label();
    ASSERT_TRUE(label);
    // Measured bold, drawn regular, 20 points in.
    EXPECT_EQ(label->frame(), (gfx::Rect{20, 0, 200, 40}));
    EXPECT_FALSE(label->font().isBold());
    EXPECT_EQ(label->textColour(), WDMenu::kText);
    // An index of -1 means no row is highlighted.
    EXPECT_EQ(menu->indexOfSelectedItem(), -1);
}

TEST_F(WDMenuTest, AnIconWidensTheMenuAndIsTintedBlue) {
    const std::string title = "Save to Photo Album and Keep Editing";
    auto icon = gfx::Image::withColor(0, 0, 0);
    auto iconItem = WDMenuItem::itemWithTitleImage(title, icon, nullptr);
    const double bold = gfx::measureText(title, gfx::Font::boldSystemFont(17)).width;
    // The title must be wide enough that bold plus the 56 points added below exceeds the 200-point
    // minimum width; 160 + 56 = 216.
    ASSERT_GT(bold, 160);
    auto withIcon = WDMenu::create({iconItem});
    // The width is the bold title width plus the 1-point icon, a further 15, and 40, floored to a
    // whole point.
    EXPECT_EQ(withIcon->frame().width(), std::floor(bold + std::trunc(1 + 15.0) + 40));
    auto view = iconItem->imageView();
    ASSERT_TRUE(view);
    // The 1 × 1 icon sits 15 points in from the right edge and 20 points down.
    EXPECT_EQ(view->frame(), (gfx::Rect{std::round(withIcon->frame().width() - 1 - 15), 20, 1, 1}));
    // The icon was pure black, so this pixel shows that the menu recolours it blue.
    EXPECT_EQ(pixel(view->image(), 0, 0), (std::array<int, 4>{0, 118, 255, 255}));
}

TEST_F(WDMenuTest, SlidingHighlightsRowsAndLiftingOnOneSendsItsActionAndCloses) {
    send(1, TouchPhase::Began, row(0));
    EXPECT_EQ(menu->indexOfSelectedItem(), 0);
    // The highlighted row is drawn light blue.
    menu->displayIfNeeded();
    // Point (100, 20) lies inside row 0 and is painted; (100, 60) lies in row 1, which stays
    // transparent.
    EXPECT_EQ(pixel(menu->contentImage(), 100, 20), (std::array<int, 4>{193, 220, 255, 255}));
    EXPECT_EQ(pixel(menu->contentImage(), 100, 60)[3], 0);
    advance(0.02);
    send(1, TouchPhase::Moved, row(2));
    EXPECT_EQ(menu->indexOfSelectedItem(), 2);
    advance(0.02);
    // A separator row cannot be highlighted, so the selection clears instead of staying on row 2.
    send(1, TouchPhase::Moved, row(4)); // a separator
    EXPECT_EQ(menu->indexOfSelectedItem(), -1);
    advance(0.02);
    send(1, TouchPhase::Moved, row(5));
    EXPECT_EQ(menu->indexOfSelectedItem(), 5);
    advance(0.02);
    send(1, TouchPhase::Ended, row(5));
    EXPECT_EQ(chosen, (Strings{"Copy"}));
    EXPECT_EQ(menu->indexOfSelectedItem(), -1);
    // The popover closes after the action fires, so the clock moves on before visibility and the
    // close count are checked.
    advance(0.3);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(owner->closed, 1);
}

TEST_F(WDMenuTest, LiftingOutsideOrOnADisabledRowSendsNothingButCloses) {
    // The point lies 400 points to the right of row 0's middle, beyond the 200-point-wide menu, so
    // no row is under it.
    const gfx::Point outside = {row(0).x + 400, row(0).y};
    send(1, TouchPhase::Began, row(1));
    advance(0.02);
    send(1, TouchPhase::Moved, outside);
    EXPECT_EQ(menu->indexOfSelectedItem(), -1);
    advance(0.02);
    send(1, TouchPhase::Ended, outside);
    advance(0.3);
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(owner->closed, 1);

    // Presented again for a second touch, numbered 2. A disabled row shows its label at 0.2 alpha,
    // takes no highlight and sends nothing, yet lifting still closes the popover, raising the
    // count to 2.
    popover->presentPopoverFromRect(anchor->bounds(), anchor, ui::PopoverArrowDirectionUp, false);
    window->layoutIfNeeded();
    menu->items()[2]->setEnabled(false);
    EXPECT_FLOAT_EQ(float(menu->items()[2]->label()->alpha()), 0.2f);
    send(2, TouchPhase::Began, row(2));
    EXPECT_EQ(menu->indexOfSelectedItem(), -1);
    advance(0.02);
    send(2, TouchPhase::Ended, row(2));
    advance(0.3);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(owner->closed, 2);
    menu->items()[2]->setEnabled(true);
    EXPECT_EQ(menu->items()[2]->label()->alpha(), 1);
}

// The item is disabled before any menu exists; the menu's create gives it a label that already
// carries the dimmed alpha. An item made without an image reports an image width of zero.
TEST(WDMenuItemTest, ItemsBuiltDisabledAreDrawnDimmed) {
    auto off = WDMenuItem::itemWithTitle("Paste", nullptr);
    off->setEnabled(false);
    auto menu = WDMenu::create({off});
    ASSERT_TRUE(off->label());
    EXPECT_FLOAT_EQ(float(off->label()->alpha()), 0.2f);
    EXPECT_TRUE(WDMenuItem::separatorItem()->isSeparator());
    EXPECT_EQ(off->imageWidth(), 0);
}

} // namespace
