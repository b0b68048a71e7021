/*
 * Checks tool icons and modes: the base tool has neither icon, the eraser's icon loads at 88
 * pixels wide, the pen has no landscape icon, and the area tool uses the pen and brush images by
 * name. It also checks that only the eraser erases and that the base tool allows one touch.
 */
#include "canvas/WDAreaTool.h"
#include "canvas/WDEraserTool.h"
#include "canvas/WDFreehandTool.h"
#include "canvas/WDPenTool.h"
#include "canvas/WDTool.h"

#include <gtest/gtest.h>

namespace {

TEST(WDTool, IconsComeFromTheBundleByName) {
    EXPECT_FALSE(WDTool::tool()->icon());
    EXPECT_FALSE(WDTool::tool()->landscapeIcon());
    const auto eraser = WDEraserTool::tool();
    ASSERT_TRUE(eraser->icon());
    EXPECT_EQ(eraser->icon()->pixelWidth(), 88);
    EXPECT_TRUE(eraser->landscapeIcon());
    EXPECT_TRUE(WDFreehandTool::tool()->icon());
    EXPECT_TRUE(WDPenTool::tool()->icon());
    EXPECT_FALSE(WDPenTool::tool()->landscapeIcon());
    // The area tool shows the pen, and the brush when the bar is turned.
    EXPECT_EQ(WDAreaTool::tool()->iconName(), "pen.png");
    EXPECT_EQ(WDAreaTool::tool()->landscapeIconName(), "brush_landscape.png");
}

TEST(WDTool, OnlyTheEraserErases) {
    EXPECT_TRUE(WDEraserTool::tool()->eraseMode());
    EXPECT_FALSE(WDFreehandTool::tool()->eraseMode());
    EXPECT_FALSE(WDAreaTool::tool()->eraseMode());
    EXPECT_EQ(WDTool::tool()->maxTouchCount(), 1);
}

} // namespace
