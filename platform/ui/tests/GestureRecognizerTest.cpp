/*
 * Drives each kind of gesture recogniser through a TouchDispatcher over a two-view tree, feeding
 * touches and advancing the fixture's clock, and checks the states each reports through its target
 * actions. Every test logs actions as label:state strings in one shared vector, so the order of
 * begins, changes, ends and cancels is compared as a whole. The cases cover waiting for another
 * recogniser to fail, touch counts and movement limits, timing by the touches' own timestamps,
 * translation and velocity in a transformed view, recognising together, swipe directions, delegate
 * and enabled gating, and cancelling a view's own touches.
 */
#include "platform/ui/Application.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>
#include <utility>

namespace ui {
namespace {

// The final return covers values outside the enumerators, which a switch over an enum class does
// not rule out.
const char* name(GestureState s) {
    switch (s) {
    case GestureState::Possible:
        return "possible";
    case GestureState::Began:
        return "began";
    case GestureState::Changed:
        return "changed";
    case GestureState::Ended:
        return "ended";
    case GestureState::Cancelled:
        return "cancelled";
    case GestureState::Failed:
        return "failed";
    }
    return "?";
}

// Root spans 400 by 400 points and target sits at 100,100 with size 200, so window point 150,150
// is 50,50 in target; every touch goes through the dispatcher built on root.
class GestureTest : public testing::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        root = View::create({0, 0, 400, 400});
        target = View::create({100, 100, 200, 200});
        root->addSubview(target);
        dispatcher = std::make_unique<TouchDispatcher>(root);
    }
    // Logs each action as "<label>:<state>".
    template <typename R> std::shared_ptr<R> make(const std::string& label) {
        auto r = std::make_shared<R>();
        // The callback reads the state as it fires, so a recogniser that ends and then resets to
        // Possible is still logged as ended.
        r->addTarget([this, label](GestureRecognizer& g) {
            actions.push_back(label + ":" + name(g.state()));
        });
        target->addGestureRecognizer(r);
        return r;
    }
    // Each move steps the clock 10 ms first, so three moves put 30 ms between the first and last
    // samples, which the velocity checks rely on.
    void move(uint64_t id, gfx::Point at) {
        advance(0.01);
        touch(*dispatcher, id, TouchPhase::Moved, at);
    }
    ViewPtr root, target;
    std::unique_ptr<TouchDispatcher> dispatcher;
    std::vector<std::string> actions;
};

TEST_F(GestureTest, SingleTapWaitsForDoubleTapToFail) {
    auto single = make<TapGestureRecognizer>("single");
    auto twice = make<TapGestureRecognizer>("double");
    twice->setNumberOfTapsRequired(2);
    // single may not end until twice fails, so a lone tap logs nothing until the double tap's
    // interval runs out.
    single->requireGestureRecognizerToFail(twice);

    tap(*dispatcher, {150, 150});
    EXPECT_TRUE(actions.empty()); // waiting for the double tap
    advance(0.1);
    tap(*dispatcher, {152, 150});
    advance(1);
    // The second tap, 2 points from the first, still counts toward the double tap, and single,
    // waiting on it, never fires.
    EXPECT_EQ(actions, std::vector<std::string>{"double:ended"});

    actions.clear();
    tap(*dispatcher, {150, 150});
    advance(0.2);
    EXPECT_TRUE(actions.empty());
    advance(TapGestureRecognizer::kMaximumTapInterval); // the double tap gives up
    EXPECT_EQ(actions, std::vector<std::string>{"single:ended"});
    // Both are back to Possible once their actions have run, ready for the next touches.
    EXPECT_EQ(single->state(), GestureState::Possible);
    EXPECT_EQ(twice->state(), GestureState::Possible);
}

TEST_F(GestureTest, TapNeedsItsTouchesAndStaysStill) {
    auto two = make<TapGestureRecognizer>("two");
    two->setNumberOfTouchesRequired(2);
    // A one-finger tap does not satisfy a recogniser that needs two touches.
    tap(*dispatcher, {150, 150}); // one finger only
    touch(*dispatcher, 1, TouchPhase::Began, {150, 150});
    touch(*dispatcher, 2, TouchPhase::Began, {170, 150});
    advance(0.05);
    // Both touches end in one dispatch; the location is their centroid, 160,150 in the window and
    // so 60,50 in target.
    dispatcher->dispatch(
        {raw(1, TouchPhase::Ended, {150, 150}), raw(2, TouchPhase::Ended, {170, 150})});
    EXPECT_EQ(actions, std::vector<std::string>{"two:ended"});
    EXPECT_EQ(two->locationInView(target.get()), gfx::Point(60, 50));

    actions.clear();
    target->removeGestureRecognizer(two);
    auto one = make<TapGestureRecognizer>("one");
    touch(*dispatcher, 1, TouchPhase::Began, {150, 150});
    move(1, {180, 150}); // a drag is no tap
    touch(*dispatcher, 1, TouchPhase::Ended, {180, 150});
    EXPECT_TRUE(actions.empty());
    // Removing a recogniser clears its view, while the newly added one holds target.
    EXPECT_EQ(one->view(), target);
    EXPECT_EQ(two->view(), nullptr);
}

TEST_F(GestureTest, LongPressBeginsOnceThenChangesAndEnds) {
    auto press = make<LongPressGestureRecognizer>("press");
    press->setMinimumPressDuration(1.3);
    touch(*dispatcher, 1, TouchPhase::Began, {150, 150});
    // 1.2 s is short of the 1.3 s minimum; the next 0.1 s reaches it, and began fires from the
    // clock alone, with no touch event.
    advance(1.2);
    EXPECT_TRUE(actions.empty());
    advance(0.1);
    EXPECT_EQ(actions, std::vector<std::string>{"press:began"});
    advance(5);
    // Once begun, a move of about 70 points only changes the press; the movement limit is enforced
    // only before it begins.
    move(1, {200, 200});
    touch(*dispatcher, 1, TouchPhase::Ended, {200, 200});
    EXPECT_EQ(actions, (std::vector<std::string>{"press:began", "press:changed", "press:ended"}));

    actions.clear(); // moving too far, or lifting early, fails it
    touch(*dispatcher, 2, TouchPhase::Began, {150, 150});
    // A 20-point move before the minimum duration fails the press, and the next touch, lifted
    // after 0.5 s, ends too soon.
    move(2, {170, 150});
    advance(2);
    touch(*dispatcher, 2, TouchPhase::Ended, {170, 150});
    touch(*dispatcher, 3, TouchPhase::Began, {150, 150});
    advance(0.5);
    touch(*dispatcher, 3, TouchPhase::Ended, {150, 150});
    advance(2);
    EXPECT_TRUE(actions.empty());
}

// Touches that waited in the host's queue while the run loop was busy reach
// the recogniser late; it decides by the times they carry.
TEST_F(GestureTest, ALongPressIsDecidedByTheTouchesOwnTimesNotByWhenTheyAreHeard) {
    auto press = make<LongPressGestureRecognizer>("press");
    press->setMinimumPressDuration(1.3);
    std::vector<RawTouch> waiting;
    // Stands in for the host's queue: whatever is in waiting is dispatched when the application
    // reads pending input, and the vector is emptied before dispatching so each change is
    // delivered once.
    Application::shared().setWaitingInputReader([&] {
        const auto changes = std::exchange(waiting, {});
        for (const RawTouch& change : changes)
            dispatcher->dispatch({change});
    });
    // Unsets the reader however the test leaves, since the reader captures locals by reference.
    struct ForgetReader {
        ~ForgetReader() { Application::shared().setWaitingInputReader(nullptr); }
    } forget;
    // Moves only the clock and runs nothing, as a busy run loop would, so the press timer and the
    // queued touches come due together.
    auto busyFor = [&](double seconds) { clock_->advance(seconds); };
    // Builds a touch with an explicit timestamp, which may lie earlier than the clock.
    auto at = [](uint64_t id, TouchPhase phase, gfx::Point p, double time) {
        return RawTouch{id, phase, p, time, TouchType::Direct, 5};
    };

    // Moved away 0.2 s into the press, heard only after its time: no press.
    double start = now();
    touch(*dispatcher, 1, TouchPhase::Began, {150, 150});
    waiting = {at(1, TouchPhase::Moved, {165, 150}, start + 0.2),
               at(1, TouchPhase::Moved, {190, 150}, start + 0.6)};
    // After 1.5 s the timer is overdue, yet the moves stamped at 0.2 and 0.6 s fail the press even
    // though they are heard after 1.3 s have passed.
    busyFor(1.5);
    sys::RunLoop::main().runUntilIdle();
    touch(*dispatcher, 1, TouchPhase::Ended, {190, 150});
    EXPECT_TRUE(actions.empty());
    EXPECT_TRUE(waiting.empty());

    // Held still for the whole time, its first move heard before the clock
    // came round: the press began before that move.
    start = now();
    touch(*dispatcher, 2, TouchPhase::Began, {150, 150});
    busyFor(1.5);
    // Stamped at 1.4 s, past the 1.3 s minimum, so the press begins first and this move only
    // changes it, though the timer has not fired.
    dispatcher->dispatch({at(2, TouchPhase::Moved, {190, 150}, start + 1.4)});
    EXPECT_EQ(actions, (std::vector<std::string>{"press:began", "press:changed"}));
    touch(*dispatcher, 2, TouchPhase::Ended, {190, 150});
    advance(2);
    EXPECT_EQ(actions.back(), "press:ended");

    // Lifted after the time, heard first: a whole long press.
    actions.clear();
    start = now();
    touch(*dispatcher, 3, TouchPhase::Began, {150, 150});
    busyFor(1.5);
    // A lift stamped at 1.4 s ends a press that had already reached its duration, giving began and
    // then ended from one event.
    dispatcher->dispatch({at(3, TouchPhase::Ended, {150, 150}, start + 1.4)});
    advance(2);
    EXPECT_EQ(actions, (std::vector<std::string>{"press:began", "press:ended"}));

    // Lifted before the time, heard after it: nothing.
    actions.clear();
    start = now();
    touch(*dispatcher, 4, TouchPhase::Began, {150, 150});
    // A lift stamped at 0.5 s, read only after 1.5 s of clock, means no press: the lift came first
    // by its own time.
    waiting = {at(4, TouchPhase::Ended, {150, 150}, start + 0.5)};
    busyFor(1.5);
    sys::RunLoop::main().runUntilIdle();
    advance(2);
    EXPECT_TRUE(actions.empty());
}

TEST_F(GestureTest, PanReportsTranslationAndVelocityInTheView) {
    auto pan = make<PanGestureRecognizer>("pan");
    target->setTransform(gfx::AffineTransform::scale(2, 2));
    touch(*dispatcher, 1, TouchPhase::Began, {200, 200});
    // 5 window points is under the distance needed to begin.
    move(1, {205, 200}); // within the hysteresis
    EXPECT_TRUE(actions.empty());
    move(1, {220, 200});
    move(1, {240, 200});
    // The move to 220 begins the pan and 240 changes it; the translation counts from the first
    // touch at 200, so it is 40.
    EXPECT_EQ(actions, (std::vector<std::string>{"pan:began", "pan:changed"}));
    EXPECT_EQ(pan->translationInView(nullptr), gfx::Point(40, 0));
    EXPECT_EQ(pan->translationInView(target.get()), gfx::Point(20, 0)); // scaled by 2
    // Averaged over the last tenth of a second: 40 points in 30 ms.
    EXPECT_NEAR(pan->velocityInView(nullptr).x, 40 / 0.03, 1e-6);
    EXPECT_NEAR(pan->velocityInView(target.get()).x, 20 / 0.03, 1e-6);
    pan->setTranslation({0, 0}, target.get());
    // A handler that resets the translation at every change still reads the
    // finger's speed.
    EXPECT_NEAR(pan->velocityInView(nullptr).x, 40 / 0.03, 1e-6);
    move(1, {250, 200});
    // After the reset the translation counts from 240, so the move to 250 gives 10.
    EXPECT_EQ(pan->translationInView(nullptr), gfx::Point(10, 0));
    // A second finger moves the centroid but not the translation.
    touch(*dispatcher, 2, TouchPhase::Began, {250, 300});
    EXPECT_EQ(pan->translationInView(nullptr), gfx::Point(10, 0));
    touch(*dispatcher, 1, TouchPhase::Ended, {250, 200});
    touch(*dispatcher, 2, TouchPhase::Ended, {250, 300});
    EXPECT_EQ(actions.back(), "pan:ended");
}

TEST_F(GestureTest, PinchAndRotationTogetherWhenTheDelegateAllows) {
    struct Together : GestureRecognizerDelegate {
        bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
            GestureRecognizer&, GestureRecognizer&) override {
            return true;
        }
    };
    // The delegate is set on pinch alone, and its yes from that side is enough for both to begin.
    auto delegate = std::make_shared<Together>();
    auto pinch = make<PinchGestureRecognizer>("pinch");
    auto rotation = make<RotationGestureRecognizer>("rotation");
    pinch->setDelegate(delegate);
    dispatcher->dispatch(
        {raw(1, TouchPhase::Began, {150, 200}), raw(2, TouchPhase::Began, {250, 200})});
    advance(0.1);
    // Twice as far apart and turned by a quarter.
    dispatcher->dispatch(
        {raw(1, TouchPhase::Moved, {200, 100}), raw(2, TouchPhase::Moved, {200, 300})});
    // Fingers 100 apart horizontally become 200 apart vertically: scale 2, a quarter turn, and a
    // scale velocity of (2 - 1) / 0.1 s.
    EXPECT_NEAR(pinch->scale(), 2, 1e-9);
    EXPECT_NEAR(rotation->rotation(), std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(pinch->velocity(), 1 / 0.1, 1e-6);
    EXPECT_EQ(pinch->state(), GestureState::Began);
    EXPECT_EQ(rotation->state(), GestureState::Began);

    // Without the delegate only the first to begin wins.
    dispatcher->dispatch(
        {raw(1, TouchPhase::Ended, {200, 100}), raw(2, TouchPhase::Ended, {200, 300})});
    pinch->setDelegate({});
    actions.clear();
    dispatcher->dispatch(
        {raw(3, TouchPhase::Began, {150, 200}), raw(4, TouchPhase::Began, {250, 200})});
    // Only pinch is logged; rotation, which saw the same change, is left Failed.
    dispatcher->dispatch(
        {raw(3, TouchPhase::Moved, {200, 100}), raw(4, TouchPhase::Moved, {200, 300})});
    EXPECT_EQ(actions, std::vector<std::string>{"pinch:began"});
    EXPECT_EQ(rotation->state(), GestureState::Failed);
}

TEST_F(GestureTest, SwipeRecognisesOnlyItsDirection) {
    struct Case {
        unsigned direction;
        gfx::Point to;
        bool recognised;
    };
    // Each case moves 60 points from 200,200; a leftward move under a right swipe, or a diagonal
    // one, is not recognised.
    const Case cases[] = {
        {SwipeDirectionRight, {260, 200}, true}, {SwipeDirectionRight, {140, 200}, false},
        {SwipeDirectionLeft, {140, 200}, true},  {SwipeDirectionUp, {200, 140}, true},
        {SwipeDirectionDown, {260, 260}, false}, // diagonal
    };
    // A fresh touch id and a fresh recogniser for each case, removed afterwards, keep one case's
    // touches and state from reaching the next.
    uint64_t id = 10;
    for (const Case& c : cases) {
        actions.clear();
        auto swipe = make<SwipeGestureRecognizer>("swipe");
        swipe->setDirection(c.direction);
        touch(*dispatcher, id, TouchPhase::Began, {200, 200});
        move(id, c.to);
        touch(*dispatcher, id, TouchPhase::Ended, c.to);
        EXPECT_EQ(!actions.empty(), c.recognised) << c.direction << " " << c.to.x;
        target->removeGestureRecognizer(swipe);
        ++id;
    }
}

TEST_F(GestureTest, DelegateAndEnabledGateRecognition) {
    struct Refuse : GestureRecognizerDelegate {
        bool begin = true, receive = true;
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
        bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) override {
            return receive;
        }
    };
    auto delegate = std::make_shared<Refuse>();
    auto pan = make<PanGestureRecognizer>("pan");
    pan->setDelegate(delegate);
    auto drag = [&](uint64_t id) {
        touch(*dispatcher, id, TouchPhase::Began, {150, 150});
        move(id, {190, 150});
        touch(*dispatcher, id, TouchPhase::Ended, {190, 150});
    };
    // begin false stops the pan from starting, receive false keeps the touches from it, and a
    // disabled recogniser gets nothing; none of the three logs an action.
    delegate->begin = false;
    drag(1);
    delegate->begin = true;
    delegate->receive = false;
    drag(2);
    EXPECT_TRUE(actions.empty());
    delegate->receive = true;
    pan->setEnabled(false);
    drag(3);
    EXPECT_TRUE(actions.empty());
    pan->setEnabled(true);
    touch(*dispatcher, 4, TouchPhase::Began, {150, 150});
    move(4, {190, 150});
    pan->setEnabled(false); // cancels the gesture in progress
    EXPECT_EQ(actions, (std::vector<std::string>{"pan:began", "pan:cancelled"}));
    // After the cancel the state is back to Possible.
    EXPECT_EQ(pan->state(), GestureState::Possible);
}

TEST_F(GestureTest, LongPressPreventsATapOnTheSameTouches) {
    auto press = make<LongPressGestureRecognizer>("press");
    auto tapper = make<TapGestureRecognizer>("tap");
    touch(*dispatcher, 1, TouchPhase::Began, {150, 150});
    // One second is long enough for the default press to begin, and the tap on the same touch
    // never ends.
    advance(1);
    touch(*dispatcher, 1, TouchPhase::Ended, {150, 150});
    EXPECT_EQ(actions, (std::vector<std::string>{"press:began", "press:ended"}));
    // A second tap with nothing held is recognised, and the press is back to Possible.
    tap(*dispatcher, {150, 150}, 2);
    EXPECT_EQ(actions.back(), "tap:ended");
    EXPECT_EQ(press->state(), GestureState::Possible);
}

TEST_F(GestureTest, PanCancelsTheViewsTouchesWhenItBegins) {
    struct Watcher : View {
        using View::View;
        std::vector<std::string> seen;
        void touchesBegan(const TouchSet&, const Event&) override { seen.push_back("began"); }
        void touchesMoved(const TouchSet&, const Event&) override { seen.push_back("moved"); }
        void touchesEnded(const TouchSet&, const Event&) override { seen.push_back("ended"); }
        void touchesCancelled(const TouchSet&, const Event&) override {
            seen.push_back("cancelled");
        }
    };
    // Watcher spans 100,100 to 200,200 in the window, under the touches, so it gets them while the
    // pan on its superview target watches.
    auto watcher = std::make_shared<Watcher>(gfx::Rect{0, 0, 100, 100});
    target->addSubview(watcher);
    make<PanGestureRecognizer>("pan");
    touch(*dispatcher, 1, TouchPhase::Began, {150, 150});
    move(1, {152, 150});
    move(1, {190, 150}); // the pan begins here
    move(1, {195, 150});
    touch(*dispatcher, 1, TouchPhase::Ended, {195, 150});
    // The view saw the 2-point move before the pan began, then a cancel in place of the later
    // moves and the end.
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_EQ(actions, (std::vector<std::string>{"pan:began", "pan:changed", "pan:ended"}));
}

TEST_F(GestureTest, RequiredRecognizerThatNeverSawTheTouchesDoesNotHoldUp) {
    auto elsewhere = View::create({0, 0, 50, 50});
    root->addSubview(elsewhere);
    // other sits at 0,0 to 50,50, away from the tap at 150,150, so it never receives the touches
    // and single does not wait for it to fail.
    auto other = std::make_shared<TapGestureRecognizer>();
    other->setNumberOfTapsRequired(2);
    elsewhere->addGestureRecognizer(other);
    auto single = make<TapGestureRecognizer>("single");
    single->requireGestureRecognizerToFail(other);
    tap(*dispatcher, {150, 150});
    EXPECT_EQ(actions, std::vector<std::string>{"single:ended"});
}

} // namespace
} // namespace ui
