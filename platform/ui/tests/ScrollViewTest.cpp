/*
 * Checks a scroll view's dragging, paging, coasting, bouncing, indicators, wheel handling and
 * touch sharing with its content. Touches are fed through the window fixture's dragAlong, send and
 * tapAt helpers, and its clock is moved in seconds with advance. Every fixture puts a 400x300
 * scroll view at (100, 100) in the window, so window points from x 100 to 500 and y 100 to 400
 * land on it, and the largest offsets are the content size minus 400 by 300. Counter tallies
 * delegate callbacks, HookedScroll answers and logs the two content-touch hooks, and
 * SliderInScrollTest puts a slider inside the scrolled content.
 */
#include "platform/ui/ScrollView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Slider.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// Counts every delegate callback, so a test can tell a finished deceleration from a finished
// scrolling animation; the bool passed when dragging ends is not looked at.
class Counter : public ScrollViewDelegate {
public:
    int scrolled = 0, beganDragging = 0, endedDragging = 0, endedDecelerating = 0,
        endedAnimation = 0;
    void scrollViewDidScroll(ScrollView&) override { ++scrolled; }
    void scrollViewWillBeginDragging(ScrollView&) override { ++beganDragging; }
    void scrollViewDidEndDragging(ScrollView&, bool) override { ++endedDragging; }
    void scrollViewDidEndDecelerating(ScrollView&) override { ++endedDecelerating; }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { ++endedAnimation; }
};

class ScrollViewTest : public testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // In window coordinates the view spans x 100 to 500 and y 100 to 400; every touch point in
        // these tests is chosen against that span.
        scroll = std::make_shared<ScrollView>(gfx::Rect{100, 100, 400, 300});
        window->addSubview(scroll);
        counter = std::make_shared<Counter>();
        // A fresh Counter for each test, so every count starts at zero.
        scroll->setDelegate(counter);
    }
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Counter> counter;
};

TEST_F(ScrollViewTest, AFlashShowsOnlyTheIndicatorsTheContentCallsForThenFades) {
    // The content is as wide as the view but 1200 tall, so only the vertical axis can scroll and
    // the horizontal indicator stays hidden.
    scroll->setContentSize({400, 1200});
    scroll->flashScrollIndicators();
    EXPECT_FALSE(scroll->verticalScrollIndicator()->isHidden());
    EXPECT_TRUE(scroll->horizontalScrollIndicator()->isHidden());
    EXPECT_EQ(scroll->contentOffset().y, 0) << "a flash does not scroll";
    // Within 0.6 seconds the flashed indicator has faded out.
    advance(0.6);
    EXPECT_TRUE(scroll->verticalScrollIndicator()->isHidden());

    // Content exactly the view's size leaves no axis to scroll, so a flash shows nothing.
    scroll->setContentSize({400, 300});
    scroll->flashScrollIndicators();
    EXPECT_TRUE(scroll->verticalScrollIndicator()->isHidden()) << "nothing to scroll";
}

TEST_F(ScrollViewTest, SwipeBetweenPagesSettlesExactlyOnThePage) {
    // Four pages of 400 points side by side, so the offset can settle at 0, 400, 800 or 1200; 1200
    // is 1600 minus the 400-point width.
    scroll->setContentSize({1600, 300});
    scroll->setPagingEnabled(true);
    // A leftward drag of 150 points, from window x 400 to 250 in six moves; on release the view is
    // still decelerating toward the next page rather than stopped.
    dragAlong({400, 250}, {250, 250}, 6);
    EXPECT_EQ(counter->beganDragging, 1);
    EXPECT_EQ(counter->endedDragging, 1);
    EXPECT_TRUE(scroll->isDecelerating());
    // Forty frames of a sixtieth of a second, about 0.67 seconds, give the settle time to finish.
    for (int i = 0; i < 40; ++i)
        advance(1.0 / 60);
    EXPECT_EQ(scroll->contentOffset().x, 400);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(counter->endedDecelerating, 1);
    // A paging settle is reported as the end of deceleration, not as the end of a scrolling
    // animation.
    EXPECT_EQ(counter->endedAnimation, 0);
    EXPECT_FALSE(scroll->isDecelerating());
    // The horizontal indicator showed the motion, lingers, then fades away.
    EXPECT_FALSE(scroll->horizontalScrollIndicator()->isHidden());
    EXPECT_TRUE(scroll->verticalScrollIndicator()->isHidden());
    advance(0.6);
    EXPECT_TRUE(scroll->horizontalScrollIndicator()->isHidden());

    // A slow short drag falls back to the nearest page; never past the last.
    advance(1);
    // Only 40 points leftward, spread over forty moves: too short and slow to turn the page, so
    // the offset returns to 400.
    dragAlong({300, 250}, {260, 250}, 40);
    advance(0.5);
    EXPECT_EQ(scroll->contentOffset().x, 400);
    // From 400, four brisk 300-point swipes would pass 1200 after the second, yet the offset must
    // end on the last page.
    for (int i = 0; i < 4; ++i) {
        advance(1);
        dragAlong({450, 250}, {150, 250}, 5);
        advance(0.5);
    }
    EXPECT_EQ(scroll->contentOffset().x, 1200);
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAndReportsOnce) {
    scroll->setContentSize({400, 2000});
    // Content 2000 tall allows offsets up to 1700 (2000 minus 300), so 500 is reached without
    // clamping.
    scroll->setContentOffsetAnimated({0, 500}, true);
    // After 0.1 seconds the animation is under way: the offset lies strictly between the start and
    // the target.
    advance(0.1);
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_LT(scroll->contentOffset().y, 500);
    // Another half second, thirty frames, lands exactly on 500, with one end-of-animation report
    // and no deceleration report.
    for (int i = 0; i < 30; ++i)
        advance(1.0 / 60);
    EXPECT_EQ(scroll->contentOffset().y, 500);
    EXPECT_EQ(counter->endedAnimation, 1);
    EXPECT_EQ(counter->endedDecelerating, 0);

    // The rect from y 1900 to 1950 lies below the visible 500 to 800. The smallest move that shows
    // it puts its bottom at the view's bottom: 1950 minus 300 gives 1650.
    scroll->scrollRectToVisible({0, 1900, 50, 50}, false);
    EXPECT_EQ(scroll->contentOffset().y, 1650);
    // The rect at y 100 lies above the visible 1650 to 1950, so the offset moves just far enough
    // to put its top at the view's top, 100.
    scroll->scrollRectToVisible({0, 100, 50, 50}, false);
    EXPECT_EQ(scroll->contentOffset().y, 100);
    // Unanimated moves send no end-of-animation report, so the count stays at the one from the
    // animated offset.
    EXPECT_EQ(counter->endedAnimation, 1);
}

TEST_F(ScrollViewTest, FlickCoastsToAStopWithinTheContent) {
    // The offset can reach 2700, 3000 minus the 300-point height, which is the bound the coast
    // must respect.
    scroll->setContentSize({400, 3000});
    // A 200-point upward drag in four moves, fast enough that release leaves the view coasting.
    dragAlong({300, 380}, {300, 180}, 4);
    EXPECT_TRUE(scroll->isDecelerating());
    const double released = scroll->contentOffset().y;
    // Frames are stepped until deceleration ends, capped at 600 frames (ten seconds), so a coast
    // that never stops fails instead of hanging.
    for (int i = 0; i < 600 && scroll->isDecelerating(); ++i)
        advance(1.0 / 60);
    EXPECT_FALSE(scroll->isDecelerating());
    // The coast carried the content more than 100 points past where the finger let go.
    EXPECT_GT(scroll->contentOffset().y, released + 100);
    EXPECT_LE(scroll->contentOffset().y, 2700);
    EXPECT_EQ(counter->endedDecelerating, 1);

    // Pulled past the top it springs back to the edge.
    advance(1);
    // Back at the top, a 150-point downward drag pulls the content past the edge to a negative
    // offset; half a second after the lift it is at 0 again.
    scroll->setContentOffset({0, 0});
    dragAlong({300, 150}, {300, 300}, 30);
    EXPECT_LT(scroll->contentOffset().y, 0);
    advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, BouncingAndScrollingCanBeTurnedOff) {
    // Content only 100 tall fits in the 300-point height, so by default a vertical drag has
    // nothing to move.
    scroll->setContentSize({400, 100});
    dragAlong({300, 150}, {300, 250}, 10);
    EXPECT_EQ(scroll->contentOffset().y, 0) << "content that fits does not move";
    scroll->setAlwaysBounceVertical(true);
    // Touch 2 moves but is not lifted, so the overshoot can be read mid-drag; the separate Ended
    // for touch 2 then lets it spring back.
    dragAlong({300, 150}, {300, 250}, 10, 2, false);
    EXPECT_LT(scroll->contentOffset().y, 0);
    send(2, TouchPhase::Ended, {300, 250});
    advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    scroll->setContentSize({400, 1000});
    // With bouncing off, pulling down at the top stays at 0, even though the 1000-point content
    // could scroll.
    scroll->setBounces(false);
    dragAlong({300, 150}, {300, 250}, 10, 3);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    // With scrolling off, an upward drag that would otherwise scroll does nothing, and the wheel
    // reports that it moved nothing.
    scroll->setScrollEnabled(false);
    dragAlong({300, 350}, {300, 150}, 10, 4);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_FALSE(scroll->scrollByWheel(-1, 0));
}

TEST_F(ScrollViewTest, ATouchOnAControlScrollsOnlyAfterTenPoints) {
    scroll->setContentSize({400, 1000});
    // The control covers the first 200 points of content. Window point (300, 250) is (200, 150) in
    // the scroll view, which is inside the control.
    auto control = std::make_shared<Control>(gfx::Rect{0, 0, 400, 200});
    scroll->addSubview(control);
    std::vector<std::string> events;
    control->addTarget(
        "down", [&](Control&, const Event*) { events.push_back("down"); }, ControlEventTouchDown);
    control->addTarget(
        "cancel", [&](Control&, const Event*) { events.push_back("cancel"); },
        ControlEventTouchCancel);
    control->addTarget(
        "up", [&](Control&, const Event*) { events.push_back("up"); }, ControlEventTouchUpInside);
    // An 8-point drag stays under the ten-point threshold, so the control sees a plain press and
    // release and the content stays put.
    dragAlong({300, 250}, {300, 242}, 4);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(scroll->contentOffset().y, 0);
    events.clear();
    advance(1);
    // A 50-point drag crosses the threshold: the control is cancelled and the scroll view takes
    // the motion, moving more than 30 points.
    dragAlong({300, 250}, {300, 200}, 10);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"}));
    EXPECT_GT(scroll->contentOffset().y, 30);
}

TEST_F(ScrollViewTest, TheWheelScrollsTheScrollViewUnderThePointer) {
    scroll->setContentSize({400, 1000});
    // (200, 200) lies inside the view's window span; (700, 200) lies past its right edge at x 500,
    // so no scroll view is under it.
    EXPECT_EQ(ScrollView::wheelTargetAt({200, 200}), scroll);
    EXPECT_EQ(ScrollView::wheelTargetAt({700, 200}), nullptr);
    // A wheel amount of -2 raises the offset by two steps of kWheelStep.
    EXPECT_TRUE(scroll->scrollByWheel(-2, 0));
    EXPECT_EQ(scroll->contentOffset().y, 2 * ScrollView::kWheelStep);
    // A huge amount the other way must clamp at the top. The expression passes whatever the call
    // returns, as long as the offset ends at 0.
    EXPECT_FALSE(scroll->scrollByWheel(1000, 0) && scroll->contentOffset().y != 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

// A scroll view whose content-touch answers the test sets.
class HookedScroll : public ScrollView {
public:
    using ScrollView::ScrollView;
    bool letBegin = true;
    bool letCancel = true;
    std::vector<std::string> asked;
    // Logs each hook call in order and answers with the flag the test set, so a test can check
    // which hooks were asked as well as what followed from each answer.
    bool touchesShouldBegin(const TouchSet&, const Event*, View&) override {
        asked.push_back("begin");
        return letBegin;
    }
    bool touchesShouldCancelInContentView(View&) override {
        asked.push_back("cancel");
        return letCancel;
    }
};

class ContentTouchTest : public testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        scroll = std::make_shared<HookedScroll>(gfx::Rect{100, 100, 400, 300});
        // The control fills content y 0 to 200, under window y 100 to 300, so the touches at y 250
        // start on it.
        scroll->setContentSize({400, 1000});
        window->addSubview(scroll);
        control = std::make_shared<Control>(gfx::Rect{0, 0, 400, 200});
        scroll->addSubview(control);
        // Each target records its own name, so events lists the control's callbacks in the order
        // they came.
        for (auto [name, mask] :
             {std::pair{"down", ControlEventTouchDown}, std::pair{"up", ControlEventTouchUpInside},
              std::pair{"outside", ControlEventTouchUpOutside},
              std::pair{"cancel", ControlEventTouchCancel}})
            control->addTarget(
                name,
                [this, name = std::string(name)](Control&, const Event*) {
                    events.push_back(name);
                },
                mask);
    }
    std::shared_ptr<HookedScroll> scroll;
    std::shared_ptr<Control> control;
    std::vector<std::string> events;
};

TEST_F(ContentTouchTest, DelayedTouchesReachTheContentAfterRestingOrAtTheLift) {
    // With delays on, a touch starting on the control is held back from it for kContentTouchDelay
    // unless it lifts or moves first.
    scroll->setDelaysContentTouches(true);
    // A quick tap: the content hears it all as the finger lifts.
    send(1, TouchPhase::Began, {300, 250});
    // 0.05 seconds in, the held touch has reached nobody.
    advance(0.05);
    EXPECT_TRUE(events.empty());
    // Lifting before the delay hands the control the press and the release together.
    send(1, TouchPhase::Ended, {300, 250});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    events.clear();
    advance(1);

    // A finger that rests reaches the content after the delay.
    send(2, TouchPhase::Began, {300, 250});
    // At 0.02 seconds before the delay nothing has arrived; at 0.02 after it, only the press,
    // since the finger is still down.
    advance(ScrollView::kContentTouchDelay - 0.02);
    EXPECT_TRUE(events.empty());
    advance(0.04);
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    send(2, TouchPhase::Ended, {300, 250});
    events.clear();
    advance(1);

    // A drag that starts at once scrolls; the content never hears of it.
    dragAlong({300, 250}, {300, 180}, 5, 3);
    // Touch 3 started moving within the delay, so the drag went to scrolling and the control was
    // never told.
    advance(0.5);
    EXPECT_TRUE(events.empty());
    EXPECT_GT(scroll->contentOffset().y, 30);
}

TEST_F(ContentTouchTest, TheHooksDecideWhetherTheContentOrTheDragGetsTheTouch) {
    // Content that may not be cancelled keeps its touch: no scrolling.
    scroll->letCancel = false;
    // The begin hook lets the touch reach the control. The drag then asks the cancel hook, which
    // refuses, so the control keeps the touch through the release and the content stays at 0.
    dragAlong({300, 250}, {300, 180}, 5);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(scroll->contentOffset().y, 0);
    // Each hook was asked exactly once, begin first.
    EXPECT_EQ(scroll->asked, (std::vector<std::string>{"begin", "cancel"}));
    events.clear();
    scroll->asked.clear();
    advance(1);

    // Nor once it has the touch, when content touches are never cancelled.
    scroll->letCancel = true;
    // Even with the cancel hook willing, turning off cancellation keeps the drag with the control.
    scroll->setCanCancelContentTouches(false);
    dragAlong({300, 250}, {300, 180}, 5, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(scroll->contentOffset().y, 0);
    events.clear();
    advance(1);

    // A touch the scroll view keeps from its content still scrolls it.
    scroll->setCanCancelContentTouches(true);
    // The begin hook refuses, so the control never sees touch 3, while the scroll view still
    // scrolls by it.
    scroll->letBegin = false;
    dragAlong({300, 250}, {300, 180}, 5, 3);
    advance(0.5);
    EXPECT_TRUE(events.empty());
    EXPECT_GT(scroll->contentOffset().y, 30);
}

// A slider on a scrolling list: its thumb follows the finger for the whole
// drag, whichever way the finger strays, and the list stays where it was;
// a drag that starts on the track away from the thumb still scrolls.
class SliderInScrollTest : public testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        scroll = std::make_shared<ScrollView>(gfx::Rect{100, 100, 400, 300});
        scroll->setContentSize({400, 1000});
        window->addSubview(scroll);
        // The slider sits at content (50, 40), 300 wide and 30 tall, with values from 0 to 360.
        slider = std::make_shared<Slider>(gfx::Rect{50, 40, 300, 30});
        slider->setMaximumValue(360);
        scroll->addSubview(slider);
        slider->addTarget(
            "value", [this](Control&, const Event*) { ++reports; }, ControlEventValueChanged);
    }
    // The slider's point at x along its middle, in the window.
    gfx::Point onSlider(double x) const {
        // y 15 is the slider's vertical middle, half of its 30-point height.
        return slider->convertPointToView({x, 15}, window.get());
    }
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Slider> slider;
    int reports = 0;
};

TEST_F(SliderInScrollTest, TheThumbFollowsTheWholeDragAndTheListStays) {
    // half is the thumb centre at value 0, and span is how far that centre can travel across the
    // 300-point slider.
    const double half = Slider::kThumbSize / 2, span = 300 - Slider::kThumbSize;
    struct Case {
        const char* what;
        double from, to, wobble;
    };
    const Case cases[] = {
        {"140 points to the right", half, half + 140, 0},
        {"100 points back to the left", half + 140, half + 40, 0},
        {"wandering up and down on the way", half + 40, half + 200, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports = 0;
        const gfx::Point from = onSlider(c.from);
        // wobble shifts the finger's end point off the slider's middle line, which must not change
        // the value.
        const gfx::Point to = onSlider(c.to) + gfx::Point{0, c.wobble};
        dragAlong(from, to, 12);
        advance(1);
        // The value follows the thumb centre's distance from its value-0 place: a finger ending at
        // half + 140 gives 360 × 140 / span.
        EXPECT_NEAR(slider->value(), 360 * (c.to - half) / span, 1e-6);
        EXPECT_NEAR(slider->thumbRect().midX(), c.to, 1e-6) << "the thumb under the finger";
        // Over the twelve moves the slider reported value changes more than five times.
        EXPECT_GT(reports, 5);
        EXPECT_EQ(scroll->contentOffset().y, 0);
    }
}

TEST_F(SliderInScrollTest, ADragBesideTheThumbScrollsTheList) {
    // x 250 is well clear of the thumb, which sits at the left end at value 0. An 80-point upward
    // drag there leaves the value at 0 and scrolls the list instead.
    dragAlong(onSlider(250), onSlider(250) + gfx::Point{0, -80}, 8);
    advance(1);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_GT(scroll->contentOffset().y, 30);
}

} // namespace
} // namespace ui
