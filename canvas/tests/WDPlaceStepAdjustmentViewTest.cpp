/*
 * Tests the step-adjustment pad: which buttons fill its side columns as the flip, scale and rotate
 * pairs are switched on, how a tap in the centre is mapped to an arrow, and what taps, holds and
 * drags send to the delegate. The fixture centres a 150-point pad at (400, 300) in an 800×600 root
 * view and feeds touches through a TouchDispatcher. Every delegate call is collected by Recorder.
 * LoopFixture's advance runs the pad's timers, so holds, repeats and the brief dimming are driven
 * by simulated time rather than real time.
 */
#include "canvas/WDPlaceStepAdjustmentView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Pad = WDPlaceStepAdjustmentView;

// Keeps every result in call order, so a test can count the calls and check the state of each step
// of a hold.
struct Recorder : WDPlaceStepAdjustmentDelegate {
    void placeAdjustWithResult(const WDPlaceAdjustResult& r) override { results.push_back(r); }
    std::vector<WDPlaceAdjustResult> results;
};

// State and type must match exactly, but the double value only within 1e-4, so a drag amount such
// as 30 compares reliably.
bool same(const WDPlaceAdjustResult& r, int state, int type, double value) {
    return r.state == state && r.type == type && std::fabs(r.value - value) < 1e-4;
}

class StepPadTest : public ui::testing::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        root = ui::View::create({0, 0, 800, 600});
        dispatcher = std::make_unique<ui::TouchDispatcher>(root);
        pad = Pad::create({0, 0, 150, 150});
        pad->setCenter({400, 300});
        root->addSubview(pad);
        recorder = std::make_shared<Recorder>();
        pad->setDelegate(recorder);
    }
    // A point of the pad in the root view.
    gfx::Point at(gfx::Point p) const { return pad->convertPointToView(p, root.get()); }
    // Frames are in the pad's own coordinates, so a frame of {50, 50, 50, 50} is the middle-left
    // cell of a 250-wide pad.
    gfx::Rect frameOf(int type) const { return pad->buttonOfType(type)->frame(); }

    ui::ViewPtr root;
    std::unique_ptr<ui::TouchDispatcher> dispatcher;
    std::shared_ptr<Pad> pad;
    std::shared_ptr<Recorder> recorder;
};

// Switching a pair on widens the pad from 150 to 250 while the centre stays at (400, 300), so one
// 50-point column is added on each side and the arrows shift right by 50. A lone pair sits in the
// middle row. Adding scale puts scale on top and flip below. With all three on, rotate, flip and
// scale run from top to bottom. Removing flip lets rotate and scale keep the top and bottom rows.
TEST_F(StepPadTest, ThePairsTakeTheSideColumnsByHowManyAreOn) {
    EXPECT_EQ(pad->bounds().width(), 150);
    pad->setNeedFlip(true);
    EXPECT_EQ(pad->bounds().width(), 250);
    EXPECT_EQ(pad->center(), gfx::Point(400, 300));
    EXPECT_EQ(frameOf(Pad::Left), (gfx::Rect{50, 50, 50, 50}));
    EXPECT_EQ(frameOf(Pad::HorizFlip), (gfx::Rect{0, 50, 50, 50}));
    EXPECT_EQ(frameOf(Pad::VerticalFlip), (gfx::Rect{200, 50, 50, 50}));
    pad->setNeedScale(true);
    EXPECT_EQ(frameOf(Pad::ScaleDown), (gfx::Rect{0, 0, 50, 50}));
    EXPECT_EQ(frameOf(Pad::HorizFlip), (gfx::Rect{0, 100, 50, 50}));
    pad->setNeedRotate(true);
    EXPECT_EQ(frameOf(Pad::RotateRight), (gfx::Rect{200, 0, 50, 50}));
    EXPECT_EQ(frameOf(Pad::VerticalFlip), (gfx::Rect{200, 50, 50, 50}));
    EXPECT_EQ(frameOf(Pad::ScaleUp), (gfx::Rect{200, 100, 50, 50}));
    pad->setNeedFlip(false);
    EXPECT_FALSE(pad->buttonOfType(Pad::HorizFlip));
    EXPECT_EQ(frameOf(Pad::RotateLeft), (gfx::Rect{0, 0, 50, 50}));
    EXPECT_EQ(frameOf(Pad::ScaleDown), (gfx::Rect{0, 100, 50, 50}));
    pad->setNeedRotate(false);
    pad->setNeedScale(false);
    EXPECT_EQ(pad->bounds().width(), 150);
    EXPECT_EQ(pad->subviews().size(), 4u);
}

// With flip on, the centre of the arrow block is (125, 75): 50 for the added column plus 75.
// Points are classed by their direction from it, so (+10, −10) is Right and (−10, −10) is Up. A
// side cell whose row holds no pair gives None.
TEST_F(StepPadTest, TheCentreIsSplitIntoQuartersAlongTheDiagonals) {
    pad->setNeedFlip(true);
    const gfx::Point c{125, 75};
    struct Case {
        gfx::Point p;
        int type;
    };
    const Case cases[] = {
        {{c.x + 10, c.y - 10}, Pad::Right}, // θ = 0
        {{c.x + 10, c.y + 10}, Pad::Down},  // θ = π/2
        {{c.x - 10, c.y - 10}, Pad::Up},    // θ = −π/2
        {{c.x - 10, c.y + 10}, Pad::Down},  {{c.x - 40, c.y + 5}, Pad::Left},
        {{c.x + 3, c.y - 40}, Pad::Up},     {{25, 25}, Pad::None}, // a corner whose pair is off
        {{25, 75}, Pad::HorizFlip},         {{225, 80}, Pad::VerticalFlip},
    };
    // Each case starts from an empty recorder, so exactly one result proves that a tap sends one
    // step: state 0, value 1.
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.p.x << ", " << k.p.y);
        recorder->results.clear();
        pad->tapView(k.p);
        ASSERT_EQ(recorder->results.size(), 1u);
        EXPECT_TRUE(same(recorder->results[0], 0, k.type, 1));
    }
    pad->setNeedReset(true);
    recorder->results.clear();
    // With needReset on, a tap at the exact centre gives Reset instead of an arrow.
    pad->tapView(c);
    EXPECT_TRUE(same(recorder->results.at(0), 0, Pad::Reset, 1));
    // Without pairs the whole pad is the centre: a corner is an arrow.
    pad->setNeedFlip(false);
    recorder->results.clear();
    // With flip off, the pad is back to 150 wide and (5, 5) lies on the up-left diagonal, the same
    // direction as the (−10, −10) case, which is also reported as Up.
    pad->tapView({5, 5});
    EXPECT_EQ(recorder->results.at(0).type, Pad::Up);
}

// (140, 75) lies right of the centre (75, 75). The pressed button drops to alpha 0.5 and returns
// to 1 within 0.21 s.
TEST_F(StepPadTest, ATapSendsOneStepAndDimsTheButtonBriefly) {
    tap(*dispatcher, at({140, 75}));
    ASSERT_EQ(recorder->results.size(), 1u);
    EXPECT_TRUE(same(recorder->results[0], 0, Pad::Right, 1));
    EXPECT_EQ(pad->buttonOfType(Pad::Right)->alpha(), 0.5);
    advance(0.21);
    EXPECT_EQ(pad->buttonOfType(Pad::Right)->alpha(), 1);
}

// After 0.6 s the hold sends state 1 with value 0. Each 0.05 s after that sends a state 2 whose
// value counts the repeats: 1, 2, 3.
TEST_F(StepPadTest, HoldingRepeatsUntilTheFingerDragsAway) {
    touch(*dispatcher, 1, ui::TouchPhase::Began, at({75, 10}));
    advance(0.6);
    ASSERT_EQ(recorder->results.size(), 1u);
    EXPECT_TRUE(same(recorder->results[0], 1, Pad::Up, 0));
    for (int i = 0; i < 3; ++i)
        advance(0.05);
    ASSERT_EQ(recorder->results.size(), 4u);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(same(recorder->results[i], 2, Pad::Up, i)) << i;

    // Within 20 points nothing changes; past them the distance is the amount,
    // also when the finger comes back closer, and the repeat stops.
    touch(*dispatcher, 1, ui::TouchPhase::Moved, at({75, 25}));
    // A move from y 10 to 25 is only 15 points, under the 20-point threshold, so nothing is sent.
    EXPECT_EQ(recorder->results.size(), 4u);
    touch(*dispatcher, 1, ui::TouchPhase::Moved, at({75, 40}));
    ASSERT_EQ(recorder->results.size(), 5u);
    // At y 40 the finger is 30 points from where it began, so 30 is the amount. Back at y 20 it is
    // 10, and 10 is sent, below the threshold.
    EXPECT_TRUE(same(recorder->results[4], 2, Pad::Up, 30));
    touch(*dispatcher, 1, ui::TouchPhase::Moved, at({75, 20}));
    ASSERT_EQ(recorder->results.size(), 6u);
    EXPECT_TRUE(same(recorder->results[5], 2, Pad::Up, 10));
    advance(0.5);
    // Once the finger has dragged, 0.5 s passes with no further repeats, and lifting the finger
    // sends nothing.
    EXPECT_EQ(recorder->results.size(), 6u);
    touch(*dispatcher, 1, ui::TouchPhase::Ended, at({75, 20}));
    EXPECT_EQ(recorder->results.size(), 6u);
    // A hold on a button never moves the pad; only a drag that starts in the middle does.
    EXPECT_EQ(pad->center(), gfx::Point(400, 300));
}

// A flip cannot repeat, so holding it for 1.6 s sends nothing. Lifting the finger sends a single
// state 3 with value 0 and dims the button as a tap does.
TEST_F(StepPadTest, AHeldFlipIsSentOnceOnRelease) {
    pad->setNeedFlip(true);
    touch(*dispatcher, 1, ui::TouchPhase::Began, at({25, 75}));
    advance(0.6);
    advance(1);
    EXPECT_TRUE(recorder->results.empty());
    touch(*dispatcher, 1, ui::TouchPhase::Ended, at({25, 75}));
    ASSERT_EQ(recorder->results.size(), 1u);
    EXPECT_TRUE(same(recorder->results[0], 3, Pad::HorizFlip, 0));
    EXPECT_EQ(pad->buttonOfType(Pad::HorizFlip)->alpha(), 0.5);
    advance(0.21);
    EXPECT_EQ(pad->buttonOfType(Pad::HorizFlip)->alpha(), 1);
}

// Six moves of 5 points, 16 ms apart, start in the middle of the pad and drag it down. x stays at
// 400 because the finger never moved sideways.
TEST_F(StepPadTest, AOneFingerDragMovesThePad) {
    touch(*dispatcher, 1, ui::TouchPhase::Began, at({75, 75}));
    for (int i = 1; i <= 6; ++i) {
        advance(0.016);
        touch(*dispatcher, 1, ui::TouchPhase::Moved, at({75, 75 + 5.0 * i}));
    }
    touch(*dispatcher, 1, ui::TouchPhase::Ended, at({75, 105}));
    EXPECT_GT(pad->center().y, 300);
    EXPECT_EQ(pad->center().x, 400);
}

// With no delegate, neither a tap nor a long press records anything. Once the pad is removed and
// released, the weak pointer expires, so its pending repeat timer no longer holds the pad.
// Advancing the clock then delivers nothing to the restored recorder.
TEST_F(StepPadTest, NoDelegateNoResultsAndAGonePadStopsItsTimer) {
    pad->setDelegate(nullptr);
    pad->tapView({75, 10});
    pad->longPressBegan({75, 10});
    advance(0.2);
    EXPECT_TRUE(recorder->results.empty());
    pad->setDelegate(recorder);
    pad->removeFromSuperview();
    std::weak_ptr<Pad> weak = pad;
    pad.reset();
    advance(0.2);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(recorder->results.empty());
}

} // namespace
