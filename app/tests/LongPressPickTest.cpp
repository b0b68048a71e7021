// The long press on the main screen's canvas picks a colour: the press
// itself lays no paint and leaves no history, the picked colour is the one
// that was under the finger, and the brush sliders come back with the
// interface.

#include "app/tests/MainMenusFixture.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

using LongPressPickTest = MainMenusTest;

TEST_F(LongPressPickTest, APressHeldStillPicksThePaintUnderItAndLaysNone) {
    startWithPainting(ui::DeviceProfile::pad());
    auto& state = WDActiveState::sharedInstance();
    const auto layer = painting()->storeActiveLayer();
    layer->fill(WDColor::colorWithRed(0, 0, 1, 1));
    painting()->undoManager()->removeAllActions();
    host->advance(1);
    state.setPaintColor(WDColor::colorWithRed(1, 0, 1, 1));
    screen->setIsShowSlider(true);
    host->advance(1);
    const auto before = layer->imageData();
    const int32_t changesBefore = changes();

    const gfx::Point at = onScreen({50, 50});
    touch(ui::TouchPhase::Began, at);
    host->advance(1.5);
    touch(ui::TouchPhase::Ended, at);
    host->advance(2);

    const auto picked = state.paintColor();
    ASSERT_TRUE(picked);
    EXPECT_NEAR(picked->red(), 0, 1e-3);
    EXPECT_NEAR(picked->green(), 0, 1e-3);
    EXPECT_NEAR(picked->blue(), 1, 1e-3);
    EXPECT_EQ(*layer->imageData(), *before);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(painting()->undoManager()->canUndo());
    EXPECT_EQ(changes(), changesBefore);
    // The interface is back, and the sliders with it, on the screen.
    EXPECT_TRUE(screen->isInterfaceShow());
    EXPECT_TRUE(screen->isShowSlider());
    const auto& panel = screen->brushSliderView;
    ASSERT_TRUE(panel);
    EXPECT_GT(panel->frame().maxX(), 0);
}

} // namespace
} // namespace apptest
