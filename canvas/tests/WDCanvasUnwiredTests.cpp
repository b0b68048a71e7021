/*
 * Calls canvas entry points directly, without routing real touches, and checks what each one does.
 * Swipes map to undo and redo, and the tests also cover the shape-view helpers, the self-zoom
 * message, view settings and replay scaling. The pan, pinch and tap handlers are driven by
 * recognisers whose state the test sets by hand. GestureTool writes down its hook names so that
 * the order in which the canvas calls them can be compared.
 */
#include "canvas/tests/CanvasTestSupport.h"

#include "canvas/PartView.h"
#include "canvas/WDLabel.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/PinchGestureRecognizer.h"

namespace canvastest {
namespace {

using WDCanvasUnwired = CanvasHostTest;

TEST_F(WDCanvasUnwired, SwipesUndoAndRedoOnlyWhileEditing) {
    // A left swipe undoes and a right swipe redoes; the third swipe, with editing off, adds
    // nothing.
    canvas->swipeLeft();
    canvas->swipeRight();
    controller->editing = false;
    canvas->swipeLeft();
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"undo", "redo"}));
}

TEST_F(WDCanvasUnwired, ShapeViewOperations) {
    canvas->shapeViewShapeType(7);
    EXPECT_EQ(canvas->shapeView()->partType(), 7);
    canvas->shapeView()->setState(2);
    canvas->clearShape();
    EXPECT_EQ(canvas->shapeView()->state(), 0);
    const gfx::Point d = canvas->convertPointToDocument({300, 200});
    // The shape-view point is the document point divided by the main screen scale; document (600,
    // 400) at screen scale 2 gives (300, 200).
    EXPECT_EQ(canvas->convertPointToShapeView({300, 200}), d * (1 / ui::Screen::main().scale()));
    EXPECT_FALSE(canvas->colorAtPoint({300, 200}));
}

TEST_F(WDCanvasUnwired, TheSelfZoomMessageShowsOnlyWithTheInterfaceHidden) {
    // Before mode is set to 0, zooming by 1.5 shows no message; afterwards it shows 150% near y
    // 220.
    canvas->selfScaleBy(1.5);
    EXPECT_FALSE(canvas->messageLabel());
    controller->mode = 0;
    canvas->selfScaleBy(1.5);
    ASSERT_TRUE(canvas->messageLabel());
    EXPECT_EQ(canvas->messageLabel()->text(), "150%");
    EXPECT_NEAR(canvas->messageLabel()->center().y, 220, 1);
}

TEST_F(WDCanvasUnwired, SettingsRoundTripAndReplayScale) {
    const auto settings = canvas->viewSettings();
    const float scale = canvas->scale();
    canvas->setTrueViewScale(3);
    // updateFromSettings restores the scale saved before setTrueViewScale(3) changed it.
    canvas->updateFromSettings(settings);
    EXPECT_EQ(canvas->scale(), scale);
    const gfx::Point pivot = canvas->userSpacePivot();
    // Replay scale 2 doubles the pivot and halves the true view scale, so a scale of 1 becomes
    // 0.5.
    canvas->adjustForReplayScale(2);
    EXPECT_EQ(canvas->userSpacePivot(), pivot * 2);
    EXPECT_FLOAT_EQ(canvas->trueViewScale(), scale / 2);
}

} // namespace
} // namespace canvastest

namespace canvastest {
namespace {

// A tool that writes down its recogniser hooks.
class GestureTool : public WDTool {
public:
    // Hook names in call order.
    std::vector<std::string> calls;
    // Began and moved also call the base hooks; ended and canceled only record.
    void gestureBegan(ui::GestureRecognizer& r) override {
        WDTool::gestureBegan(r);
        calls.push_back("began");
    }
    void gestureMoved(ui::GestureRecognizer& r) override {
        WDTool::gestureMoved(r);
        calls.push_back("moved");
    }
    void gestureEnded(ui::GestureRecognizer&) override { calls.push_back("ended"); }
    void gestureCanceled(ui::GestureRecognizer&) override { calls.push_back("canceled"); }
};

// A recogniser whose state the test sets.
class SteeredRecognizer : public ui::GestureRecognizer {
public:
    // Exposes setState so a test can set the recogniser's state directly.
    void steer(ui::GestureState state) { setState(state); }
};

using WDCanvasPan = CanvasHostTest;

TEST_F(WDCanvasPan, APanDrivesTheToolsGestureHooks) {
    auto tool = std::make_shared<GestureTool>();
    WDActiveState::sharedInstance().setActiveTool(tool);
    auto recogniser = std::make_shared<SteeredRecognizer>();
    SteeredRecognizer& pan = *recogniser;
    // Began, Changed and Ended in turn give began, moved and ended, after which the canvas is not
    // painting.
    for (auto state :
         {ui::GestureState::Began, ui::GestureState::Changed, ui::GestureState::Ended}) {
        pan.steer(state);
        canvas->handlePanGesture(pan);
    }
    EXPECT_EQ(tool->calls, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_TRUE(tool->moved());
    EXPECT_FALSE(canvas->currentlyPainting());
    // With editing off, a new Began reaches no hook.
    controller->editing = false;
    pan.steer(ui::GestureState::Began);
    canvas->handlePanGesture(pan);
    EXPECT_EQ(tool->calls.size(), 3u);
}

// A pinch whose state and scale the test sets.
class SteeredPinch : public ui::PinchGestureRecognizer {
public:
    void steer(ui::GestureState state, double scale) {
        setScale(scale);
        setState(state);
    }
};

TEST_F(WDCanvasPan, APinchRecogniserZoomsByItsScaleSteps) {
    const float before = canvas->scale();
    auto pinch = std::make_shared<SteeredPinch>();
    pinch->steer(ui::GestureState::Began, 1);
    canvas->handlePinchGesture(*pinch);
    // Began hides the interface once and starts zooming.
    EXPECT_TRUE(canvas->isZooming());
    EXPECT_EQ(controller->count("hideInterface"), 1);
    // Scale 2 on Changed doubles the canvas scale; Ended at the same scale leaves it doubled and
    // shows the interface once.
    pinch->steer(ui::GestureState::Changed, 2);
    canvas->handlePinchGesture(*pinch);
    EXPECT_FLOAT_EQ(canvas->scale(), before * 2);
    pinch->steer(ui::GestureState::Ended, 2);
    canvas->handlePinchGesture(*pinch);
    EXPECT_FALSE(canvas->isZooming());
    EXPECT_EQ(controller->count("showInterface"), 1);
    EXPECT_FLOAT_EQ(canvas->scale(), before * 2);
}

TEST_F(WDCanvasPan, TapsGoToTheMainScreenUnlessTheToggleIsOn) {
    class TapController : public StandInController {
    public:
        int taps = 0;
        // Counts taps instead of acting on them.
        void oneTap(ui::GestureRecognizer&) override { ++taps; }
    };
    auto taps = std::make_shared<TapController>();
    canvas->setController(taps);
    auto tool = std::make_shared<GestureTool>();
    WDActiveState::sharedInstance().setActiveTool(tool);
    SteeredRecognizer tap;
    // While the toggle is off, both the two-finger and the one-finger tap reach the controller;
    // with WDTwoFingerInterfaceToggle set, oneTap goes to the tool as a began and ended pair
    // instead.
    canvas->twoFingerTap(tap);
    canvas->oneTap(tap);
    EXPECT_EQ(taps->taps, 2);
    sys::UserDefaults::standard().setBool(true, "WDTwoFingerInterfaceToggle");
    canvas->oneTap(tap);
    // The default is cleared before the checks so other tests start with it off.
    sys::UserDefaults::standard().setBool(false, "WDTwoFingerInterfaceToggle");
    EXPECT_EQ(taps->taps, 2);
    EXPECT_EQ(tool->calls, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(WDCanvasUnwired, ACanvasMadeForAPaintingTakesItsBoundsAndBindsNothing) {
    // The made canvas takes the painting's bounds as its frame but keeps no painting.
    const auto made = WDCanvas::initWithPainting(painting);
    EXPECT_EQ(made->frame(), painting->bounds());
    EXPECT_FALSE(made->painting());
}

} // namespace
} // namespace canvastest
