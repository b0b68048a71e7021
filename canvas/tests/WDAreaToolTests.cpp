/*
 * Drives the area tool through host drags and raw touches, then checks what it leaves in a
 * 512-pixel-wide area layer. The fixture makes a fresh area the painting's active area, selects
 * the area tool and counts every painting change through the shared recorder. Tests then read the
 * area's alpha bytes to see which document points were filled.
 */
#include "canvas/tests/CanvasTestSupport.h"

#include "canvas/PaintingStrokeCalls.h"
#include "canvas/WDAreaTool.h"
#include "canvas/WDPenCanvas.h"

#include <cmath>

namespace canvastest {
namespace {

class WDAreaToolTest : public CanvasHostTest {
protected:
    // The area is tied to the painting, added and made active before the area tool is chosen, so
    // the tool starts with an area to fill. The pen type lives in the shared active state and
    // outlasts this fixture, so it is saved here and put back in TearDown.
    void SetUp() override {
        CanvasHostTest::SetUp();
        area = WDLayer::area();
        area->setPainting(painting);
        painting->addArea(area);
        painting->setActiveArea(area);
        auto& state = WDActiveState::sharedInstance();
        previousType = state.areaPenType();
        state.setActiveTool(state.areaTool());
        setAnyChangeRecorder([this](const std::shared_ptr<WDPainting>&) { ++changes; });
    }
    void TearDown() override {
        // The recorder captures this fixture, so it is taken away before the fixture goes.
        setAnyChangeRecorder(nullptr);
        WDActiveState::sharedInstance().setAreaPenType(previousType);
        CanvasHostTest::TearDown();
    }
    int covered() {
        // Counts pixels with nonzero alpha by reading bytes 3, 7, 11 and so on; with no image data
        // yet the count is 0.
        const auto pixels = area->imageData();
        int count = 0;
        for (size_t i = 3; pixels && i < pixels->size(); i += 4)
            count += (*pixels)[i] > 0;
        return count;
    }
    // Whether the area holds the document point.
    bool holds(gfx::Point document) {
        const auto pixels = area->imageData();
        // Rows are 512 pixels of 4 bytes with alpha last, so (10, 2) reads byte (2 × 512 + 10) × 4
        // + 3 = 4139. Coordinates are truncated, and the point must lie on the sheet.
        const size_t i = (size_t(document.y) * 512 + size_t(document.x)) * 4 + 3;
        return pixels && (*pixels)[i] > 0;
    }

    std::shared_ptr<WDLayer> area;
    int32_t previousType = 0;
    int changes = 0;
};

TEST_F(WDAreaToolTest, ARectangleDragFillsTheAreaOnce) {
    WDActiveState::sharedInstance().setAreaPenType(9);
    host->drag({400, 200}, {550, 300}, 6);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(holds(canvas->convertPointToDocument({475, 250})));
    EXPECT_FALSE(holds(canvas->convertPointToDocument({600, 250})));
    EXPECT_FALSE(holds(canvas->convertPointToDocument({475, 350})));
}

TEST_F(WDAreaToolTest, ThinDragsAndTapsCreateNothing) {
    WDActiveState::sharedInstance().setAreaPenType(9);
    // A drag with no height and one only 4 points wide both enclose nothing.
    host->drag({400, 200}, {600, 200}, 6);
    host->drag({400, 200}, {404, 300}, 6);
    // Never out of the 4-point circle: a tap.
    host->drag({400, 200}, {402, 202}, 6);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(covered(), 0);
}

TEST_F(WDAreaToolTest, AMoveBackInsideTheCircleIsIgnored) {
    auto& state = WDActiveState::sharedInstance();
    state.setAreaPenType(9);
    const auto tool = std::dynamic_pointer_cast<WDAreaTool>(state.activeTool());
    ASSERT_TRUE(tool);
    touch(1, ui::TouchPhase::Began, {400, 200});
    touch(1, ui::TouchPhase::Moved, {500, 300});
    ASSERT_EQ(canvas->penCanvas()->penPoints().size(), 2u);
    const gfx::Point last = canvas->penCanvas()->penPoints()[1];
    // Back near the start, within the circle: the second pen point stays where it was and the
    // touch does not turn back into a click.
    touch(1, ui::TouchPhase::Moved, {401, 201});
    EXPECT_EQ(canvas->penCanvas()->penPoints()[1], last);
    EXPECT_FALSE(tool->isClick());
    touch(1, ui::TouchPhase::Ended, {401, 201});
    EXPECT_EQ(changes, 0);
}

TEST_F(WDAreaToolTest, AFreeFormOutlineIsClosedAndFilled) {
    WDActiveState::sharedInstance().setAreaPenType(8);
    // Round a circle of 100 points about (500, 300), 15 degrees a sample.
    auto onCircle = [](int step) {
        const double a = step * M_PI / 12;
        return gfx::Point{500 + 100 * std::cos(a), 300 + 100 * std::sin(a)};
    };
    touch(1, ui::TouchPhase::Began, onCircle(0));
    // Samples 1 to 23 reach 345 degrees; step 6, for one, is (500, 400). The end repeats the last
    // sample, so the gap back to step 0 is left for the tool to close.
    for (int step = 1; step < 24; ++step)
        touch(1, ui::TouchPhase::Moved, onCircle(step));
    touch(1, ui::TouchPhase::Ended, onCircle(23));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(holds(canvas->convertPointToDocument({500, 300})));
    EXPECT_FALSE(holds(canvas->convertPointToDocument({700, 300})));
}

} // namespace
} // namespace canvastest
