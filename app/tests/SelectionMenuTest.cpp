// The selection menu on the real main screen: its two states and sizes per
// device, the refusal of an empty selection, the mode and shape rows and
// how they join and leave the fading group.

#include "app/tests/MainMenusFixture.h"

#include "app/PXViewHolder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

class SelectionMenuTest : public MainMenusTest {
protected:
    // A selection made from a square path; choosing the brush tool
    // afterwards puts the menu into painting into it.
    void makeSelection() {
        painting()->addPenPath(squarePath(), true);
        screen->clickPathToArea();
        ASSERT_NE(painting()->activeArea(), nullptr);
    }
    [[nodiscard]] gfx::Size menuSize() const { return screen->areaSelectionMenu->frame().size; }
};

TEST_F(SelectionMenuTest, MenuSizesFollowTheStateOnEachDevice) {
    struct Case {
        const char* name;
        ui::DeviceProfile profile;
        gfx::Size painting, editing;
    };
    for (const Case& c : {Case{"pad", ui::DeviceProfile::pad(), {45, 88}, {45, 131}},
                          Case{"320-wide phone", smallPhone(), {32, 65}, {32, 98}}}) {
        SCOPED_TRACE(c.name);
        startWithPainting(c.profile);
        makeSelection();
        const auto& menu = screen->areaSelectionMenu;
        ASSERT_NE(menu, nullptr);
        // The brush tool became active while a selection exists: paint into it.
        EXPECT_FALSE(menu->isHidden());
        EXPECT_TRUE(screen->alphaHolders->containsView(menu));
        EXPECT_TRUE(screen->areaBtn->isSelected());
        EXPECT_FALSE(screen->areaReverseBtn->isHidden());
        EXPECT_TRUE(screen->areaModeBtn->isHidden());
        EXPECT_EQ(menuSize(), c.painting);
        EXPECT_EQ(WDActiveState::sharedInstance().activeTool(),
                  WDActiveState::sharedInstance().tools()[0]);

        screen->clickAreaBtn(*screen->areaBtn);
        EXPECT_FALSE(screen->areaBtn->isSelected());
        EXPECT_TRUE(screen->areaReverseBtn->isHidden());
        EXPECT_EQ(menuSize(), c.editing);
        EXPECT_TRUE(WDActiveState::sharedInstance().isToolArea());
        host->advance(0.6);
        EXPECT_FALSE(screen->areaModeBtn->isHidden());
        EXPECT_FALSE(screen->areaPenBtn->isHidden());
        TearDown();
    }
}

TEST_F(SelectionMenuTest, AnAlmostEmptySelectionIsRefused) {
    startWithPainting(ui::DeviceProfile::pad());
    auto area = WDLayer::area();
    area->setPainting(painting());
    area->setDirtyRect({10, 10, 0.5, 1});
    painting()->addArea(area);
    ASSERT_EQ(painting()->activeArea(), area);
    screen->areaBtn->setSelected(false);
    const gfx::Rect before = screen->areaSelectionMenu->frame();

    screen->clickAreaBtn(*screen->areaBtn);
    EXPECT_EQ(screen->lastTip(), "No selection");
    EXPECT_FALSE(screen->areaBtn->isSelected());
    EXPECT_TRUE(screen->areaReverseBtn->isHidden());
    EXPECT_EQ(screen->areaSelectionMenu->frame(), before);

    // Without any selection the tap changes nothing.
    painting()->setActiveArea(nullptr);
    screen->clickAreaBtn(*screen->areaBtn);
    EXPECT_FALSE(screen->areaBtn->isSelected());
}

TEST_F(SelectionMenuTest, ModeRowSetsTheModeAndCloses) {
    startWithPainting(ui::DeviceProfile::pad());
    makeSelection();
    screen->clickAreaBtn(*screen->areaBtn); // edit the selection
    const auto& row = screen->areaModeSelectView;
    ASSERT_TRUE(row->isHidden());
    EXPECT_FALSE(screen->alphaHolders->containsView(row));
    // Four modes, a + 2g high, beside the menu.
    EXPECT_EQ(row->frame().size, (gfx::Size{5 * 8 + 4 * 35, 35 + 16}));
    EXPECT_EQ(row->frame().minX(), screen->areaSelectionMenu->frame().maxX() + 5);

    screen->clickAreaModeBtn();
    EXPECT_FALSE(row->isHidden());
    EXPECT_TRUE(screen->alphaHolders->containsView(row));
    auto intersect = std::dynamic_pointer_cast<ui::Button>(row->subviews().at(3));
    ASSERT_NE(intersect, nullptr);
    EXPECT_EQ(intersect->tag(), 3);
    tapAt(centreOf(*intersect));
    EXPECT_EQ(WDActiveState::sharedInstance().areaMode(), 3);
    EXPECT_EQ(painting()->activeArea()->areaMode(), 3);
    EXPECT_TRUE(row->isHidden());
    EXPECT_FALSE(screen->alphaHolders->containsView(row));

    // The shape row: its choice shows on the shape button at once.
    screen->clickAreaPenBtn();
    auto circle =
        std::dynamic_pointer_cast<ui::Button>(screen->areaPenSelectView->subviews().at(2));
    ASSERT_NE(circle, nullptr);
    screen->clickAreaPen(*circle);
    EXPECT_EQ(WDActiveState::sharedInstance().areaPenType(), 11);
    EXPECT_TRUE(screen->areaPenSelectView->isHidden());

    // Painting outside: the state and the selection follow the switch.
    screen->clickAreaReversedMode(*screen->areaReverseBtn);
    EXPECT_TRUE(WDActiveState::sharedInstance().areaIsReversed());
    EXPECT_TRUE(painting()->activeArea()->areaIsReversed());
    screen->clickAreaReversedMode(*screen->areaReverseBtn);
    EXPECT_FALSE(painting()->activeArea()->areaIsReversed());
}

TEST_F(SelectionMenuTest, AnOpenRowLeavesTheGroupOnPaintingInto) {
    startWithPainting(ui::DeviceProfile::pad());
    makeSelection();
    screen->clickAreaBtn(*screen->areaBtn);
    screen->clickAreaPenBtn();
    ASSERT_TRUE(screen->alphaHolders->containsView(screen->areaPenSelectView));
    screen->clickAreaBtn(*screen->areaBtn);
    EXPECT_TRUE(screen->areaBtn->isSelected());
    EXPECT_TRUE(screen->areaPenSelectView->isHidden());
    EXPECT_FALSE(screen->alphaHolders->containsView(screen->areaPenSelectView));
    EXPECT_FALSE(screen->alphaHolders->containsView(screen->areaModeSelectView));
}

TEST_F(SelectionMenuTest, ActivatingASelectionShowsItsOwnModeAndReversal) {
    startWithPainting(ui::DeviceProfile::pad());
    auto& state = WDActiveState::sharedInstance();
    state.setAreaMode(2);
    state.setAreaIsReversed(true);
    screen->areaReverseBtn->setSelected(true);
    // A new selection starts with mode 0, not reversed; the menu follows
    // through the notifications.
    screen->clickAddArea();
    EXPECT_EQ(state.areaMode(), 0);
    EXPECT_FALSE(state.areaIsReversed());
    EXPECT_FALSE(screen->areaReverseBtn->isSelected());
    EXPECT_FALSE(screen->areaSelectionMenu->isHidden());
}

} // namespace
} // namespace apptest
