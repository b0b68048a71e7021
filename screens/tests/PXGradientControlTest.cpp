// The on-canvas gradient line: its frame, its end handles and the end
// points it reports.

#include "screens/PXGradientControl.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "platform/ui/Label.h"
#include "screens/ControlDelegate.h"
#include "screens/PXGradientControlButton.h"
#include "screens/tests/ColourControlFixture.h"

namespace colourtest {
namespace {

// Delegate that keeps every reported end-point pair in order and counts taps on each handle. A
// report without a value fails the running test at once.
class RecordingOwner : public ControlDelegate {
public:
    void positionOnSelected(UIPositionButton&) override {}
    void positionOnUpdated(const std::optional<GradientEndPoints>& endPoints) override {
        ASSERT_TRUE(endPoints.has_value());
        reported.push_back(*endPoints);
    }
    void startBtnOnTap() override { ++startTaps; }
    void endBtnOnTap() override { ++endTaps; }

    std::vector<GradientEndPoints> reported;
    int startTaps = 0;
    int endTaps = 0;
};

// Each test starts from a gradient control framed at {50, 20, 260, 340}, added to the root view
// and laid out.
class GradientLineTest : public ColourControlTest {
protected:
    void SetUp() override {
        ColourControlTest::SetUp();
        control = PXGradientControl::create({50, 20, 260, 340});
        owner = std::make_shared<RecordingOwner>();
        control->setDelegate(owner);
        root->addSubview(control);
        root->layoutIfNeeded();
    }
    // Handle centres are in the control's coordinates, but drag and tap take root points, so the
    // centre is converted first.
    gfx::Point centreInRoot(const PXGradientControlButton& handle) {
        return control->convertPointToView(handle.center(), root.get());
    }

    std::shared_ptr<PXGradientControl> control;
    std::shared_ptr<RecordingOwner> owner;
};

TEST_F(GradientLineTest, StartsOnTheMiddleLineOfItsInsetFrame) {
    // The frame is inset 30 on every side: 260 − 60 = 200 wide and 340 − 60 = 280 high. The start
    // handle sits at the top middle, (30 + 100, 30) = (130, 30), so its 40 × 40 frame begins at
    // (110, 10). The end handle sits at (130, 310), so its frame begins at (110, 290).
    EXPECT_EQ(control->controlRect(), (gfx::Rect{30, 30, 200, 280}));
    EXPECT_EQ(control->getEndPoints(), (GradientEndPoints{{0.5, 0}, {0.5, 1}}));
    EXPECT_EQ(control->startButton()->frame(), (gfx::Rect{110, 10, 40, 40}));
    EXPECT_EQ(control->endButton()->frame(), (gfx::Rect{110, 290, 40, 40}));
    // A white ring round a disc of the handle's colour.
    const auto& end = *control->endButton();
    // The colour disc is inset 3 inside the 40-point button, leaving 34. A corner radius of 20,
    // half of 40, makes the button round.
    EXPECT_EQ(end.colorView()->frame(), (gfx::Rect{3, 3, 34, 34}));
    EXPECT_EQ(end.colorView()->backgroundColour(), ui::Colour::white());
    EXPECT_EQ(end.backgroundColour(), ui::Colour::white());
    EXPECT_EQ(end.cornerRadius(), 20);
}

TEST_F(GradientLineTest, DraggedHandlesStayInsideTheFrameAndReportNormalisedPoints) {
    const gfx::Point start = centreInRoot(*control->startButton());
    // The last step lies far outside the frame, yet the start is clamped to exactly (0, 0). The
    // end handle keeps its default (0.5, 1).
    drag({start, {start.x - 30, start.y + 50}, {start.x - 1000, start.y - 1000}});
    ASSERT_FALSE(owner->reported.empty());
    const GradientEndPoints far = owner->reported.back();
    EXPECT_EQ(far.start, (gfx::Point{0, 0})) << "exactly the corner";
    EXPECT_EQ(far.end, (gfx::Point{0.5, 1}));
    EXPECT_EQ(control->getEndPoints(), far);

    const gfx::Point end = centreInRoot(*control->endButton());
    // Dragged far right and down, the end clamps to the bottom-right corner (1, 1).
    drag({end, {end.x + 20, end.y}, {end.x + 2000, end.y + 500}});
    EXPECT_EQ(owner->reported.back().end, (gfx::Point{1, 1}));

    // Anywhere inside: the centre over the frame's size.
    const gfx::Point corner = centreInRoot(*control->endButton());
    // From the corner at (230, 310) in the control, a move of (−100, −140) reaches (130, 170).
    // That is 100 / 200 = 0.5 across and 140 / 280 = 0.5 down.
    drag({corner, {corner.x - 50, corner.y - 70}, {corner.x - 100, corner.y - 140}});
    EXPECT_NEAR(owner->reported.back().end.x, 0.5, 1e-12);
    EXPECT_NEAR(owner->reported.back().end.y, 0.5, 1e-12);
}

TEST_F(GradientLineTest, BothHandlesMayMeetAtOnePoint) {
    const gfx::Point start = centreInRoot(*control->startButton());
    // The start handle begins at y 30 and is dragged 500 down, so it clamps to the bottom middle,
    // (0.5, 1). That is the end's own point, and the two are allowed to coincide.
    drag({start, {start.x, start.y + 100}, {start.x, start.y + 500}});
    const GradientEndPoints met = control->getEndPoints();
    EXPECT_EQ(met.start, met.end);
}

TEST_F(GradientLineTest, ATapOnAHandleAsksForItsEndAndMovesNothing) {
    // Each tap raises only its own handle's callback. No position report is made, and the end
    // points stay at their defaults.
    tap(*dispatcher, centreInRoot(*control->startButton()));
    advance(0.5);
    EXPECT_EQ(owner->startTaps, 1);
    EXPECT_EQ(owner->endTaps, 0);
    tap(*dispatcher, centreInRoot(*control->endButton()));
    advance(0.5);
    EXPECT_EQ(owner->endTaps, 1);
    EXPECT_TRUE(owner->reported.empty());
    EXPECT_EQ(control->getEndPoints(), (GradientEndPoints{{0.5, 0}, {0.5, 1}}));
}

TEST_F(GradientLineTest, ANewFramePutsTheHandlesBackOnTheMiddleLine) {
    const gfx::Point start = centreInRoot(*control->startButton());
    drag({start, {start.x + 40, start.y + 40}, {start.x + 60, start.y + 90}});
    ASSERT_NE(control->getEndPoints().start, (gfx::Point{0.5, 0}));
    // The new 400 × 300 frame gives a control rect of 340 × 240. The handles go back to the
    // defaults, so the start centre is (30 + 170, 30) = (200, 30).
    control->setFrame({0, 0, 400, 300});
    EXPECT_EQ(control->controlRect(), (gfx::Rect{30, 30, 340, 240}));
    EXPECT_EQ(control->getEndPoints(), (GradientEndPoints{{0.5, 0}, {0.5, 1}}));
    EXPECT_EQ(control->startButton()->center(), (gfx::Point{200, 30}));
}

TEST_F(GradientLineTest, TheStartHandleTakesThePaintColour) {
    // The paint colour lives in shared state, so the old value is kept here and put back at the
    // end of the test.
    WDActiveState& state = WDActiveState::sharedInstance();
    const auto previous = state.paintColor();
    state.setPaintColor(WDColor::colorWithRed(1, 0.5, 0, 1));
    // A control built after the paint colour changes shows that colour on its start handle. The
    // end handle stays white.
    auto fresh = PXGradientControl::create({0, 0, 200, 200});
    ASSERT_TRUE(fresh->startButton()->color().has_value());
    EXPECT_EQ(*fresh->startButton()->color(), (ui::Colour{1, 0.5, 0, 1}));
    EXPECT_EQ(*fresh->endButton()->color(), ui::Colour::white());
    if (previous) state.setPaintColor(previous);
}

} // namespace
} // namespace colourtest
