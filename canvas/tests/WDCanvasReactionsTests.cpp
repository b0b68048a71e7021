#include "canvas/tests/CanvasTestSupport.h"

#include "base/WDColor.h"
#include "canvas/WDAreaTool.h"
#include "canvas/WDEyedropper.h"
#include "canvas/WDFreehandTool.h"
#include "canvas/WDPenTool.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/sys/NotificationCenter.h"

namespace canvastest {
namespace {

using WDCanvasReactions = CanvasHostTest;

void postAreaActive(bool active) {
    sys::NotificationCenter::defaultCenter().post(WDAreaActiveNotification, nullptr,
                                                  {{"active", sys::Value(active)}});
}

TEST_F(WDCanvasReactions, AnActiveAreaTakesTheAreaToolUnlessThePenIsActive) {
    auto& state = WDActiveState::sharedInstance();
    state.setActiveTool(state.brushTool());
    postAreaActive(true);
    EXPECT_TRUE(state.isToolArea());
    EXPECT_TRUE(canvas->isAreaTimerRunning());
    postAreaActive(false);
    EXPECT_TRUE(state.isToolBrush());
    EXPECT_FALSE(canvas->isAreaTimerRunning());

    state.setActiveTool(state.penTool());
    postAreaActive(true);
    EXPECT_TRUE(state.isToolPen());
    EXPECT_TRUE(canvas->isAreaTimerRunning());
    postAreaActive(false);
    EXPECT_TRUE(state.isToolPen());
}

TEST_F(WDCanvasReactions, ALongPressPicksTheColourUnderTheFinger) {
    auto& state = WDActiveState::sharedInstance();
    state.setActiveTool(state.brushTool());
    // The touch-down lays the brush's first stamp under the finger: in white
    // it leaves the sheet's colour as it was.
    struct KeepPaintColor {
        std::shared_ptr<WDColor> color = WDActiveState::sharedInstance().paintColor();
        ~KeepPaintColor() { WDActiveState::sharedInstance().setPaintColor(color); }
    } keep;
    state.setPaintColor(WDColor::whiteColor());
    const gfx::Point at{512, 384};
    touch(1, ui::TouchPhase::Began, at);
    host->advance(1.4);
    ASSERT_TRUE(canvas->eyedropper());
    EXPECT_EQ(controller->count("hideInterface"), 1);
    touch(1, ui::TouchPhase::Ended, at);
    ASSERT_TRUE(controller->pickedColor);
    // An unpainted sheet: its flattened pixel over white, whatever paper
    // tone the painting gives it.
    EXPECT_EQ(controller->pickedColor->alpha(), 1);
    EXPECT_GT(controller->pickedColor->red(), 0.85);
    EXPECT_GT(controller->pickedColor->blue(), 0.85);
    EXPECT_FALSE(canvas->eyedropper());
    EXPECT_EQ(controller->count("showInterfaceAnim"), 1);
}

TEST_F(WDCanvasReactions, WithThePenToolTheLongPressIsTheTools) {
    auto& state = WDActiveState::sharedInstance();
    state.setActiveTool(state.penTool());
    touch(1, ui::TouchPhase::Began, {512, 384});
    host->advance(1.4);
    EXPECT_FALSE(canvas->eyedropper());
    touch(1, ui::TouchPhase::Ended, {512, 384});
    EXPECT_FALSE(controller->pickedColor);
}

} // namespace
} // namespace canvastest
