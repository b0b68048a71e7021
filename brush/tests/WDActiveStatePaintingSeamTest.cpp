/*
 * Tests that WDPaintingActiveState::shared() keeps its own values only until the active state
 * starts, and after that forwards to it in both directions. Reads then report the active state's
 * area mode, reversal, tool kind, area tool alpha and brush type and alpha. Setters on the
 * painting side change the active state and post its notifications.
 */
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/tests/ActiveStateTestSupport.h"
#include "canvas/WDAreaTool.h"
#include "canvas/WDPenTool.h"
#include "engine/WDPaintingActiveState.h"

#include <gtest/gtest.h>

namespace {

using activetest::ActiveStateRecorder;
using activetest::ActiveStateTest;

class WDActiveStatePaintingSeamTest : public ActiveStateTest {};

TEST_F(WDActiveStatePaintingSeamTest, ThePaintingAsksTheActiveStateOnceItStarted) {
    // Before the active state starts, the stand-in keeps its own values.
    WDPaintingActiveState::install(nullptr);
    // With nothing installed, shared() answers with the value last set on it, here 5.
    WDPaintingActiveState::shared().setAreaMode(5);
    EXPECT_EQ(WDPaintingActiveState::shared().areaMode(), 5);

    auto& active = state();
    auto& seen = WDPaintingActiveState::shared();
    EXPECT_EQ(seen.areaMode(), active.areaMode()) << "the stand-in's value is gone";

    active.setAreaMode(2);
    active.setAreaIsReversed(true);
    EXPECT_EQ(seen.areaMode(), 2);
    EXPECT_TRUE(seen.areaIsReversed());

    // At start neither the pen nor the area tool is active, so both queries are false.
    EXPECT_FALSE(seen.isToolPen());
    EXPECT_FALSE(seen.isToolArea());
    active.setActiveTool(active.areaTool());
    EXPECT_TRUE(seen.isToolArea());
    active.setActiveTool(active.penTool());
    EXPECT_TRUE(seen.isToolPen());

    active.areaTool()->setAlpha(0.25f);
    EXPECT_FLOAT_EQ(seen.areaToolAlpha(), 0.25f);

    const auto brush = active.brush();
    ASSERT_TRUE(brush && brush->alphaProperty());
    EXPECT_EQ(seen.activeBrushType(), brush->brushType());
    brush->alphaProperty()->setValue(0.5f);
    EXPECT_FLOAT_EQ(seen.activeBrushAlpha(), 0.5f);
}

TEST_F(WDActiveStatePaintingSeamTest, ThePaintingsChangesReachTheActiveState) {
    auto& active = state();
    auto& seen = WDPaintingActiveState::shared();
    ActiveStateRecorder recorder;

    seen.setAreaMode(3);
    seen.setAreaIsReversed(true);
    EXPECT_EQ(active.areaMode(), 3);
    EXPECT_TRUE(active.areaIsReversed());
    // Each setter made through the painting side posts its notification exactly once.
    EXPECT_EQ(recorder.count(WDAreaModeChangedNotification), 1u);
    EXPECT_EQ(recorder.count(WDAreaIsReversedNotification), 1u);

    seen.setAreaToolAlpha(0.75f);
    EXPECT_FLOAT_EQ(active.areaTool()->alpha(), 0.75f);

    seen.setActiveBrushAlpha(0.4f);
    EXPECT_FLOAT_EQ(active.brush()->alphaProperty()->value(), 0.4f);

    // Brush type 61 must exist in the catalogue for the switch below to have a target.
    const auto smudge = active.brushWithType(61);
    ASSERT_TRUE(smudge);
    seen.setActiveBrushType(61);
    EXPECT_EQ(active.brush(), smudge);
    // An unknown type such as 99999 leaves the current brush in place.
    seen.setActiveBrushType(99999);
    EXPECT_EQ(active.brush(), smudge) << "no brush of that type: nothing changes";
}

} // namespace
