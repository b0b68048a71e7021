// Strokes on a headless canvas pulled onto the ruler and the compasses of
// the screen above it.

#include "canvas/tests/CanvasTestSupport.h"

#include <cmath>

namespace canvastest {
namespace {

class GuideSnappingTest : public CanvasHostTest {
protected:
    // The ruler is 140 high, centred at (512, 384), and 1.3 times the window diagonal long so it
    // spans the window at any rotation.
    void addRuler() {
        const gfx::Size size = app->window->bounds().size;
        controller->ruler =
            PXRulerView::create({0, 0, 1.3 * std::hypot(size.width, size.height), 140});
        controller->ruler->setCenter({512, 384});
        app->window->addSubview(controller->ruler);
    }
    void addCompasses() {
        controller->compasses = PXCompasses::create({0, 0, 180, 180});
        controller->compasses->setCenter({512, 384});
        controller->compasses->setScale(1);
        app->window->addSubview(controller->compasses);
    }
    // One finger from the first point through the others, lifted at the last.
    void stroke(const std::vector<gfx::Point>& points) {
        // Samples are 0.02 s apart on the host clock. runUntilIdle lets queued work finish before
        // the recorded calls are read.
        touch(1, ui::TouchPhase::Began, points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            host->advance(0.02);
            touch(1, ui::TouchPhase::Moved, points[i]);
        }
        touch(1, ui::TouchPhase::Ended, points.back());
        host->runUntilIdle();
    }
    // The tool records document coordinates. Converting them back to view points lets them be
    // compared with the guide's screen geometry.
    gfx::Point inView(gfx::Point documentPoint) const {
        return canvas->convertPointFromDocument(documentPoint);
    }
};

TEST_F(GuideSnappingTest, AStrokeNearTheRulerStaysOnItsSide) {
    addRuler();
    auto tool = useRecordingTool();
    // 100 points above the centre line of a ruler 140 high, then across it.
    stroke({{300, 284}, {340, 300}, {380, 420}, {420, 500}, {460, 520}});
    // The touch starts 100 above the centre line, inside the 140 snap distance. Every call,
    // including those after the finger crosses below, stays at 384 − 71 = 313.
    ASSERT_GE(tool->calls.size(), 3u);
    for (const auto& call : tool->calls)
        EXPECT_NEAR(inView(call.location).y, 313, 1e-3) << call.hook;
    EXPECT_NEAR(inView(tool->calls.back().location).x, 460, 1e-3);
    // After the lift the ruler is fully opaque and no longer in drawing mode.
    EXPECT_EQ(controller->ruler->alpha(), 1.0);
    EXPECT_FALSE(controller->ruler->inDraw());
}

TEST_F(GuideSnappingTest, AStrokeFarFromTheRulerIsFree) {
    addRuler();
    auto tool = useRecordingTool();
    // 184 above the centre line is beyond the snap distance, so the tool gets the finger's own
    // points.
    stroke({{300, 200}, {340, 210}, {380, 230}});
    ASSERT_FALSE(tool->calls.empty());
    EXPECT_NEAR(inView(tool->calls.front().location).y, 200, 1e-3);
    EXPECT_NEAR(inView(tool->calls.back().location).y, 230, 1e-3);
}

TEST_F(GuideSnappingTest, NearTheRimAStrokeFollowsTheCircle) {
    addCompasses();
    const double r = controller->compasses->scaleRadius();
    const gfx::Point c{512, 384};
    auto tool = useRecordingTool();
    // The stroke starts 30 beyond the rim, then wanders outside and inside the disc. Every
    // recorded point must still lie at distance r from the centre.
    stroke({{c.x + r + 30, c.y}, {c.x + 200, c.y + 150}, {c.x, c.y + 60}, {c.x - 10, c.y - 250}});
    ASSERT_GE(tool->calls.size(), 3u);
    for (const auto& call : tool->calls) {
        const gfx::Point p = inView(call.location);
        EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), r, 1e-3) << call.hook;
    }
}

TEST_F(GuideSnappingTest, ATouchDownFortyPointsOutsideTheRimIsFree) {
    addCompasses();
    const double r = controller->compasses->scaleRadius();
    const gfx::Point c{512, 384};
    auto tool = useRecordingTool();
    // 40 beyond the rim is just on the free side of the snap threshold.
    stroke({{c.x + r + 40, c.y}, {c.x + r + 60, c.y + 10}});
    ASSERT_FALSE(tool->calls.empty());
    EXPECT_NEAR(inView(tool->calls.front().location).x, c.x + r + 40, 1e-3);
    EXPECT_NEAR(inView(tool->calls.back().location).y, c.y + 10, 1e-3);
}

} // namespace
} // namespace canvastest
