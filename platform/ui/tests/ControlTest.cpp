/*
 * Drives controls with touches through a TouchDispatcher and checks the events they send and the
 * state they keep. The fixture builds a 400 × 400 root view and a dispatcher for it. Each test
 * adds a control to root, and record registers one logging action per event kind so the test can
 * compare the ordered log of names. Touches go in through touch, tap and the drag helper, and
 * advance moves the fixture clock so that later taps are not taken as quick repeats. Slider tests
 * also cover tracking under a rotation and non-continuous reporting.
 */
#include "platform/ui/Control.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace ui {
namespace {

class ControlTest : public testing::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        // Every point the tests touch, up to 399, 399, lies inside this root.
        root = View::create({0, 0, 400, 400});
        // The dispatcher delivers touches to the hierarchy under root, so controls must be added
        // to root to receive them.
        dispatcher = std::make_unique<TouchDispatcher>(root);
    }
    // Records the events a control sends, by name.
    void record(Control& control) {
        // Pairs each event bit with the short name written to the log.
        const std::pair<unsigned, const char*> names[] = {
            {ControlEventTouchDown, "down"},          {ControlEventTouchDownRepeat, "repeat"},
            {ControlEventTouchDragInside, "drag-in"}, {ControlEventTouchDragOutside, "drag-out"},
            {ControlEventTouchDragExit, "exit"},      {ControlEventTouchUpInside, "up-in"},
            {ControlEventTouchUpOutside, "up-out"},   {ControlEventTouchCancel, "cancel"},
            {ControlEventValueChanged, "value"},
        };
        for (auto [mask, name] : names) {
            // The name doubles as the target id, so each event kind keeps its own action; appends
            // follow the order in which the control sends events.
            control.addTarget(
                name, [this, n = name](Control&, const Event*) { log.push_back(n); }, mask);
        }
    }
    // Sends Began at the first point, Moved at each later one and Ended at the last; a one-point
    // list gives Began and Ended at the same place.
    void drag(std::vector<gfx::Point> points, uint64_t id = 1) {
        touch(*dispatcher, id, TouchPhase::Began, points.front());
        for (size_t i = 1; i < points.size(); ++i)
            touch(*dispatcher, id, TouchPhase::Moved, points[i]);
        touch(*dispatcher, id, TouchPhase::Ended, points.back());
    }

    ViewPtr root;
    std::unique_ptr<TouchDispatcher> dispatcher;
    // Names of sent events in order; tests clear it between gestures.
    std::vector<std::string> log;
};

TEST_F(ControlTest, UpInsideFiresOnceAndUpOutsideDoesNot) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    // The button covers x 100 to 160 and y 100 to 140.
    button->setFrame({100, 100, 60, 40});
    root->addSubview(button);
    int clicks = 0;
    button->addTarget(
        "click", [&](Control&, const Event*) { ++clicks; }, ControlEventTouchUpInside);
    record(*button);

    tap(*dispatcher, {120, 120});
    EXPECT_EQ(clicks, 1);
    // A still tap sends no drag events and leaves the highlight off.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up-in"}));
    EXPECT_FALSE(button->isHighlighted());

    // Dragged far away and lifted there: no click.
    log.clear();
    // One second later, so the next touch down is not a repeat.
    advance(1);
    // 130, 125 is still inside (drag-in); 390, 390 is far outside, which sends drag-out and, once
    // on leaving, exit; lifting there gives up-out.
    drag({{120, 120}, {130, 125}, {390, 390}});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "drag-in", "drag-out", "exit", "up-out"}));

    // A slip just past the edge still counts as inside.
    log.clear();
    advance(1);
    // 170 is 10 points past the right edge at 160, within the slack allowed, so lifting there
    // clicks.
    drag({{120, 120}, {170, 120}});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(log.back(), "up-in");
}

TEST_F(ControlTest, ActionsKeepTheirOwnStateAcrossCalls) {
    Control control;
    std::vector<int> seen;
    // The mutable counter lives in the stored action, so repeated sends see 1 and then 2.
    control.addTarget(
        "count", [&seen, n = 0](Control&, const Event*) mutable { seen.push_back(++n); },
        ControlEventTouchUpInside);
    control.sendActionsForControlEvents(ControlEventTouchUpInside);
    control.sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(ControlTest, HighlightFollowsTheTouchAndCancelSendsCancel) {
    auto control = std::make_shared<Control>(gfx::Rect{100, 100, 50, 50});
    root->addSubview(control);
    record(*control);
    touch(*dispatcher, 1, TouchPhase::Began, {110, 110});
    EXPECT_TRUE(control->isHighlighted());
    // Highlighted is the only bit set while the touch is down inside.
    EXPECT_EQ(control->state(), unsigned(ControlStateHighlighted));
    // Dragging far outside drops the highlight while tracking goes on.
    touch(*dispatcher, 1, TouchPhase::Moved, {399, 399});
    EXPECT_FALSE(control->isHighlighted());
    // Cancelling the touch sends cancel and ends tracking.
    dispatcher->cancelAll(now());
    EXPECT_EQ(log.back(), "cancel");
    EXPECT_FALSE(control->isTracking());
}

TEST_F(ControlTest, SecondQuickTapSendsTouchDownRepeat) {
    auto control = std::make_shared<Control>(gfx::Rect{100, 100, 50, 50});
    root->addSubview(control);
    record(*control);
    tap(*dispatcher, {110, 110});
    advance(0.1);
    // 0.1 seconds later and 2 points away, the second down is followed by repeat.
    tap(*dispatcher, {112, 110});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up-in", "down", "repeat", "up-in"}));
}

TEST_F(ControlTest, TargetsAreKeptPerIdAndRemovable) {
    Control control;
    std::vector<std::string> calls;
    control.addTarget(
        "a", [&](Control&, const Event*) { calls.push_back("a"); },
        ControlEventTouchUpInside | ControlEventValueChanged);
    control.addTarget(
        "b", [&](Control&, const Event*) { calls.push_back("b"); }, ControlEventValueChanged);
    // The same id for the same events replaces the action.
    control.addTarget(
        "b", [&](Control&, const Event*) { calls.push_back("b2"); }, ControlEventValueChanged);
    // Actions run in registration order: a, then the replacement b2; the first b is gone.
    control.sendActionsForControlEvents(ControlEventValueChanged);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b2"}));
    EXPECT_EQ(control.actionsForControlEvents(ControlEventTouchUpInside),
              std::vector<std::string>{"a"});

    // Removal is per event, so a stays registered for touch up inside.
    control.removeTarget("a", ControlEventValueChanged);
    calls.clear();
    // Each action is called once: a through up inside and b2 through value changed.
    control.sendActionsForControlEvents(ControlEventValueChanged | ControlEventTouchUpInside);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b2"})); // a only for up inside now
    // An empty id with all events clears every target.
    control.removeTarget("", ControlEventAllEvents);
    EXPECT_EQ(control.allControlEvents(), 0u);
}

TEST_F(ControlTest, DisabledControlLetsTouchesThrough) {
    auto control = std::make_shared<Control>(gfx::Rect{100, 100, 50, 50});
    root->addSubview(control);
    record(*control);
    control->setEnabled(false);
    // Disabled is then the only state bit, and the tap below reaches no action, so nothing is
    // logged.
    EXPECT_EQ(control->state(), unsigned(ControlStateDisabled));
    tap(*dispatcher, {110, 110});
    EXPECT_TRUE(log.empty());
    control->setEnabled(true);
    control->setSelected(true);
    // Re-enabling clears the disabled bit, leaving only selected.
    EXPECT_EQ(control->state(), unsigned(ControlStateSelected));
}

TEST_F(ControlTest, SliderTracksAlongItsOwnAxisUnderARotation) {
    auto slider = std::make_shared<Slider>(gfx::Rect{100, 180, 200, 40});
    // A quarter turn about the frame's centre.
    slider->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2));
    root->addSubview(slider);
    record(*slider);
    // Now upright on screen: the slider's x axis runs down the screen.
    const gfx::Rect f = slider->frame();
    EXPECT_NEAR(f.width(), 40, 1e-9);
    EXPECT_NEAR(f.height(), 200, 1e-9);

    // Maps a slider-local point into root coordinates, so touches can be placed along the slider's
    // own axes.
    auto screen = [&](gfx::Point local) { return slider->convertPointToView(local, root.get()); };
    // The thumb centre runs from half a thumb in to half a thumb from the end, so the value is
    // distance along the slider divided by span.
    const double half = Slider::kThumbSize / 2, span = 200 - Slider::kThumbSize;
    // Grab the thumb at value 0 and move 86 points along the slider, with
    // a sideways wobble that must not matter.
    touch(*dispatcher, 1, TouchPhase::Began, screen({half, 20}));
    touch(*dispatcher, 1, TouchPhase::Moved, screen({half + 40, 25}));
    touch(*dispatcher, 1, TouchPhase::Moved, screen({half + 86, 12}));
    // Only local x counts: the y wobble between 25 and 12 has no effect, and 86 points give 86 /
    // span.
    EXPECT_NEAR(slider->value(), 86 / span, 1e-9);
    touch(*dispatcher, 1, TouchPhase::Ended, screen({half + 86, 12}));
    // A continuous slider sends value on each of the two moves and none on the lift.
    EXPECT_EQ(std::count(log.begin(), log.end(), "value"), 2);

    // Along the screen's x (across the slider) nothing changes.
    log.clear();
    const gfx::Point start = screen({half + 86, 20});
    touch(*dispatcher, 2, TouchPhase::Began, start);
    // 15 points along screen x runs across the rotated slider, so there is no value change and no
    // value event.
    touch(*dispatcher, 2, TouchPhase::Moved, start + gfx::Point{15, 0});
    touch(*dispatcher, 2, TouchPhase::Ended, start + gfx::Point{15, 0});
    EXPECT_NEAR(slider->value(), 86 / span, 1e-9);
    EXPECT_EQ(std::count(log.begin(), log.end(), "value"), 0);
}

TEST_F(ControlTest, SliderRangeClampingAndNonContinuousReporting) {
    auto slider = std::make_shared<Slider>(gfx::Rect{0, 0, 228, 40});
    root->addSubview(slider);
    slider->setMinimumValue(10);
    slider->setMaximumValue(20);
    // Setting the range clamps the value up to the new minimum.
    EXPECT_EQ(slider->value(), 10);
    slider->setValue(99);
    // Values beyond the maximum clamp to 20.
    EXPECT_EQ(slider->value(), 20);
    slider->setValue(10);
    slider->setContinuous(false);
    record(*slider);
    // Touching the track away from the thumb does not move it.
    drag({{150, 20}, {200, 20}});
    EXPECT_EQ(slider->value(), 10);
    // Grabbed at 14 and moved 100 points, the thumb covers half the range, so the span is 200 and
    // the value 15; the last move is sideways only.
    drag({{14, 20}, {64, 20}, {114, 20}, {114, 30}});
    EXPECT_NEAR(slider->value(), 15, 1e-9);
    // Reported once, as the touch lifts.
    EXPECT_EQ(std::count(log.begin(), log.end(), "value"), 1);
    // The single value event comes just before the final touch-up event.
    EXPECT_EQ(log.end()[-2], "value");
}

TEST_F(ControlTest, SwitchFlipsOnTapOnly) {
    // Whatever size is asked for, the switch resizes itself to kSize.
    auto toggle = std::make_shared<Switch>(gfx::Rect{10, 10, 500, 500});
    EXPECT_EQ(toggle->bounds().size, Switch::kSize);
    root->addSubview(toggle);
    record(*toggle);
    tap(*dispatcher, {20, 20});
    EXPECT_TRUE(toggle->isOn());
    // The value event is sent before up-in.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "value", "up-in"}));
    log.clear();
    advance(1);
    // Dragged off and lifted outside, the switch stays on and sends no value.
    drag({{20, 20}, {390, 390}});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(std::count(log.begin(), log.end(), "value"), 0);
    toggle->setOn(false); // from code: no event
    EXPECT_EQ(std::count(log.begin(), log.end(), "value"), 0);
}

} // namespace
} // namespace ui
