// The long press on the main screen's canvas picks a colour: the press
// itself lays no paint and leaves no history, the picked colour is the one
// that was under the finger, and the brush sliders come back with the
// interface. A slow stroke is no long press, however late its moves are
// handled.

#include "app/tests/MainMenusFixture.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

using LongPressPickTest = MainMenusTest;

TEST_F(LongPressPickTest, APressHeldStillPicksThePaintUnderItAndLaysNone) {
    startWithPainting(ui::DeviceProfile::pad());
    auto& state = WDActiveState::sharedInstance();
    const auto layer = painting()->storeActiveLayer();
    // Red under the finger, off the painting's centre, blue elsewhere: a
    // pick read from a mirrored or swapped point finds blue.
    const gfx::Point under{25, 70};
    layer->fill(WDColor::colorWithRed(0, 0, 1, 1));
    layer->fillRectWithColor({under.x - 10, under.y - 10, 20, 20},
                             WDColor::colorWithRed(1, 0, 0, 1));
    painting()->undoManager()->removeAllActions();
    host->advance(1);
    state.setPaintColor(WDColor::colorWithRed(1, 0, 1, 1));
    screen->setIsShowSlider(true);
    host->advance(1);
    const auto before = layer->imageData();
    const int32_t changesBefore = changes();

    const gfx::Point at = onScreen(under);
    touch(ui::TouchPhase::Began, at);
    host->advance(1.5);
    touch(ui::TouchPhase::Ended, at);
    host->advance(2);

    const auto picked = state.paintColor();
    ASSERT_TRUE(picked);
    EXPECT_NEAR(picked->red(), 1, 1e-3);
    EXPECT_NEAR(picked->green(), 0, 1e-3);
    EXPECT_NEAR(picked->blue(), 0, 1e-3);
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

TEST_F(LongPressPickTest, ASlowStrokeHandledAfterTheLongPressTimePaintsAndPicksNothing) {
    startWithPainting(ui::DeviceProfile::pad());
    auto& state = WDActiveState::sharedInstance();
    const auto layer = painting()->storeActiveLayer();
    // A solid brush is chosen; just after, the main thread is busy while
    // the stroke's moves wait in the queue. They were made within the long
    // press's time, each a few points on.
    ASSERT_GT(state.brushesTools().size(), 4u);
    screen->didSelectBrush(state.brushesTools()[4]);
    state.setPaintColor(WDColor::colorWithRed(1, 0, 1, 1));
    screen->setIsShowSlider(true);
    host->advance(1);

    const double start = host->clock().now();
    touch(ui::TouchPhase::Began, onScreen({20, 50}));
    for (int i = 1; i <= 20; ++i) {
        host->queueTouches({{900, ui::TouchPhase::Moved, onScreen({20.0 + 3 * i, 50}),
                             start + 0.05 * i, ui::TouchType::Direct, 5}});
    }
    host->clock().advance(1.5);
    host->runUntilIdle();
    touch(ui::TouchPhase::Ended, onScreen({80, 50}));
    host->advance(2);

    const gfx::Rect painted = paintedBox(*layer);
    ASSERT_GT(painted.width(), 0) << "the stroke laid no paint";
    EXPECT_LE(painted.minX(), 25);
    EXPECT_GE(painted.maxX(), 75);
    EXPECT_FALSE(screen->canvas()->eyedropper());
    const auto colour = state.paintColor();
    ASSERT_TRUE(colour);
    EXPECT_NEAR(colour->red(), 1, 1e-3) << "a colour was picked";
    EXPECT_NEAR(colour->green(), 0, 1e-3) << "a colour was picked";
    EXPECT_NEAR(colour->blue(), 1, 1e-3) << "a colour was picked";
    EXPECT_TRUE(screen->isInterfaceShow());
    EXPECT_TRUE(screen->isShowSlider());
}

} // namespace
} // namespace apptest
