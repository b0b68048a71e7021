#include "canvas/tests/CanvasTestSupport.h"

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "canvas/PaintingStrokeCalls.h"
#include "canvas/PartView.h"
#include "canvas/WDAreaTool.h"
#include "canvas/WDEyedropper.h"
#include "canvas/WDFreehandTool.h"
#include "canvas/WDPenTool.h"
#include "engine/WDPaintingNotifications.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/sys/NotificationCenter.h"

#include <cmath>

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

TEST_F(WDCanvasReactions, ChoosingTheAreaToolDeactivatesThePenPath) {
    auto& state = WDActiveState::sharedInstance();
    auto subpath = WDPath::create();
    subpath->addNode(WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(10, 10, 0)));
    painting->addPenPath(WDCompoundPath::compoundPathWithSubPath(subpath), false);
    ASSERT_TRUE(painting->activePenPath());
    state.setActiveTool(state.brushTool());
    EXPECT_TRUE(painting->activePenPath());
    state.setActiveTool(state.areaTool());
    EXPECT_FALSE(painting->activePenPath());
    EXPECT_TRUE(state.isToolArea());
}

// A shape-brush stroke: each piece is one node at a view point, posted as
// the painting posts a piece it leaves to the canvas.
class WDCanvasShapeStrokes : public CanvasHostTest {
protected:
    void SetUp() override {
        CanvasHostTest::SetUp();
        brush = WDBrush::create();
        brush->setBrushType(2060);
    }
    void piece(gfx::Point view, bool starting, bool ending = false) {
        auto path = WDPath::create();
        const gfx::Point d = canvas->convertPointToDocument(view);
        path->addNode(
            WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(float(d.x), float(d.y), 1)));
        path->setBrush(brush);
        path->setStarting(starting);
        path->setEnding(ending);
        painting->setActivePath(path);
        sys::NotificationCenter::defaultCenter().post(WDShapeStrokeAddedNotification,
                                                      painting.get(), {});
        EXPECT_FALSE(painting->activePath());
    }
    std::shared_ptr<WDBrush> brush;
};

TEST_F(WDCanvasShapeStrokes, AShapeStrokeSetsTheOverlayUpAndClearsTheActivePath) {
    piece({300, 200}, true);
    const auto& overlay = *canvas->shapeView();
    EXPECT_EQ(overlay.state(), 2);
    EXPECT_NEAR(overlay.startPoint().x, 300, 1e-3);
    EXPECT_NEAR(overlay.startPoint().y, 200, 1e-3);
    piece({340, 200}, false);
    // The finger sits on a corner of a square centred on the start.
    EXPECT_NEAR(overlay.imageRect().size.width, 40 * std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(overlay.imageRect().center().x, 300, 1e-3);
    EXPECT_NEAR(overlay.imageAngle(), -M_PI / 4, 1e-6);
    EXPECT_NEAR(overlay.endPoint().x, 340, 1e-3);
}

TEST_F(WDCanvasShapeStrokes, AStickerShapeStrokeLandsInTheLayerAsOneChange) {
    int changes = 0;
    setAnyChangeRecorder([&](const std::shared_ptr<WDPainting>&) { ++changes; });
    canvas->shapeView()->setPartType(0);
    canvas->shapeView()->setImage(gfx::Image::withColor(1, 0, 0));
    piece({400, 300}, true, false);
    piece({430, 300}, false, false);
    piece({440, 300}, false, true);
    setAnyChangeRecorder(nullptr);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(canvas->shapeView()->state(), 0);
    const gfx::Point centre = canvas->convertPointToDocument({400, 300});
    const gfx::Point away = canvas->convertPointToDocument({400, 400});
    const auto pixels = painting->activeLayer()->imageData();
    ASSERT_TRUE(pixels);
    auto at = [&](gfx::Point p) { return &(*pixels)[(size_t(p.y) * 512 + size_t(p.x)) * 4]; };
    EXPECT_EQ(at(centre)[0], 255);
    EXPECT_GT(at(centre)[3], 200);
    EXPECT_EQ(at(away)[3], 0);
}

} // namespace
} // namespace canvastest
