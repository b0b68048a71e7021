/*
 * Tests the undo/redo name badge and the two swipe-to-unlock controls on the widget harness. The
 * badge checks send each message in turn and count delegate fade callbacks through FadeWatcher.
 * The unlock checks feed taps, drags and single touch phases to the controls. countChanges
 * attaches a ValueChanged target that raises a shared counter, which both the control's target and
 * the test hold, so the test can read it after any gesture. Time only moves through advance, which
 * is what lets the fade and return animations be checked at exact moments.
 */
#include "legacy/tests/LegacyTestSupport.h"

#include "legacy/widgets/WDActionNameView.h"
#include "legacy/widgets/WDUnlockSlider.h"
#include "legacy/widgets/WDUnlockView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

namespace {

using legacytest::WidgetTest;

// Counts how many times the badge tells its delegate that it is starting to fade.
class FadeWatcher : public WDActionNameViewDelegate {
public:
    void fadingOutActionNameView(WDActionNameView&) override { ++fading; }
    int fading = 0;
};

class WDActionNameViewTest : public WidgetTest {};

TEST_F(WDActionNameViewTest, EachMessageRestartsTheWaitThenTheBadgeFadesAndLeaves) {
    auto badge = WDActionNameView::create({0, 0, 180, 60});
    auto watcher = std::make_shared<FadeWatcher>();
    badge->setDelegate(watcher);
    window->addSubview(badge);
    // Two 25-point lines inside 10-point side margins and a 5-point top margin: 5 + 25 = 30 for
    // the lower line.
    EXPECT_EQ(badge->titleLabel()->frame(), (gfx::Rect{10, 5, 160, 25}));
    EXPECT_EQ(badge->messageLabel()->frame(), (gfx::Rect{10, 30, 160, 25}));

    struct Step {
        void (WDActionNameView::*set)(const std::string&);
        const char* title;
    };
    // Each setter is paired with the title it must show. All three are called through a
    // member-function pointer, so one loop covers them.
    const Step steps[] = {{&WDActionNameView::setUndoActionName, "Undo"},
                          {&WDActionNameView::setRedoActionName, "Redo"},
                          {&WDActionNameView::setConnectedDeviceName, "Connected"}};
    for (const Step& step : steps) {
        ((*badge).*step.set)("Brush Stroke");
        EXPECT_EQ(badge->titleLabel()->text(), step.title);
        EXPECT_EQ(badge->messageLabel()->text(), "Brush Stroke");
        advance(0.5);
        // Each message comes 0.5 s after the last, which is shorter than the wait, so the badge
        // never starts to fade.
        EXPECT_EQ(watcher->fading, 0) << step.title;
        EXPECT_EQ(badge->superview(), window);
    }
    // 0.5 s after the third message it is still up; the fade starts at 0.666 s
    // and the badge is gone 0.2 s later.
    advance(0.166 - 0.01);
    EXPECT_EQ(watcher->fading, 0);
    advance(0.02);
    EXPECT_EQ(watcher->fading, 1);
    EXPECT_EQ(badge->superview(), window);
    advance(WDActionNameView::kFadeDuration / 2);
    EXPECT_LT(badge->presentedAlpha(), 1);
    advance(WDActionNameView::kFadeDuration);
    EXPECT_EQ(badge->superview(), nullptr);
    // Removing the badge does not call the delegate a second time.
    EXPECT_EQ(watcher->fading, 1);

    badge->setDisconnectedDeviceName("Pen");
    EXPECT_EQ(badge->titleLabel()->text(), "Disconnected");
    // A long name shrinks to the lower line's width instead of being cut.
    EXPECT_TRUE(badge->messageLabel()->adjustsFontSizeToFitWidth());
}

class WDUnlockTest : public WidgetTest {
protected:
    template <typename Control> std::shared_ptr<int> countChanges(Control& control) {
        auto count = std::make_shared<int>(0);
        // The lambda holds the shared counter, so it stays valid for as long as the control keeps
        // the target.
        control.addTarget(
            "changed", [count](ui::Control&, const ui::Event*) { ++*count; },
            ui::ControlEventValueChanged);
        return count;
    }
};

TEST_F(WDUnlockTest, OnlyACompletedSwipeAcrossTheStripSendsTheEvent) {
    auto strip = WDUnlockView::unlockView();
    // Placed at y 300, the 52-tall strip has its centre line at 326, which every gesture below
    // uses.
    EXPECT_EQ(strip->frame(), (gfx::Rect{0, 0, 280, 52}));
    strip->setFrame({100, 300, 280, 52});
    window->addSubview(strip);
    auto changes = countChanges(*strip);
    EXPECT_EQ(strip->label()->text(), "swipe here to paint");

    tapAt({240, 326});
    EXPECT_EQ(*changes, 0);
    // Too slow to be a swipe.
    dragAlong({120, 326}, {220, 326}, 180);
    advance(0.5);
    EXPECT_EQ(*changes, 0);
    // Cancelled before it was a swipe: nothing.
    dragAlong({120, 326}, {150, 326}, 2, 1, false);
    ui::Application::shared().cancelAllTouches(now());
    advance(0.5);
    EXPECT_EQ(*changes, 0);

    // Swipes in both directions across the strip count, one event each.
    dragAlong({350, 326}, {120, 326}, 4);
    advance(0.5);
    EXPECT_EQ(*changes, 1);
    dragAlong({120, 326}, {350, 326}, 4, 2);
    advance(0.5);
    EXPECT_EQ(*changes, 2);
}

TEST_F(WDUnlockTest, TheSliderSendsOnlyWhenItsThumbReachesTheRightEnd) {
    auto slider = WDUnlockSlider::unlockSlider();
    EXPECT_EQ(slider->frame(), (gfx::Rect{0, 0, 256, 56}));
    slider->setFrame({100, 300, 256, 56});
    window->addSubview(slider);
    auto changes = countChanges(*slider);
    ASSERT_TRUE(slider->thumb()->image());
    // The thumb starts with its centre half its image width in from the left, and its right stop
    // is the same distance from the slider's right edge.
    const double h = slider->thumb()->image()->size().width / 2;
    const double end = 256 - h;
    const double y = 300 + slider->thumb()->center().y;
    EXPECT_EQ(slider->thumb()->center().x, h);

    // A drag that starts off the thumb moves nothing.
    dragAlong({330, y}, {400, y}, 6);
    advance(0.5);
    EXPECT_EQ(slider->thumb()->center().x, h);

    // Released one point short: nothing, and the thumb slides back in 0.1 s.
    dragAlong({100 + h, y}, {100 + end + 20, y}, 8, 1, false);
    EXPECT_EQ(slider->thumb()->center().x, end);
    advance(1.0 / 60);
    send(1, ui::TouchPhase::Moved, {100 + end + 19, y});
    EXPECT_EQ(slider->thumb()->center().x, end - 1);
    send(1, ui::TouchPhase::Ended, {100 + end + 19, y});
    EXPECT_EQ(*changes, 0);
    // The thumb's value returns to h at once, while its shown position is still well to the right
    // until kReturnDuration has passed.
    EXPECT_EQ(slider->thumb()->center().x, h);
    EXPECT_GT(slider->thumb()->presentedFrame().midX(), h + 50);
    EXPECT_EQ(slider->label()->alpha(), 1);
    advance(WDUnlockSlider::kReturnDuration + 0.01);
    EXPECT_EQ(slider->thumb()->presentedFrame().midX(), h);
    advance(0.5);

    // Dragged past the end, it stops there; the lift sends once.
    dragAlong({100 + h, y}, {100 + end + 60, y}, 8, 1, false);
    // At the stop the label is fully hidden, and lifting the finger sends one event and leaves the
    // thumb at the end.
    EXPECT_EQ(slider->thumb()->center().x, end);
    EXPECT_EQ(slider->label()->alpha(), 0);
    send(1, ui::TouchPhase::Ended, {100 + end + 60, y});
    advance(0.5);
    EXPECT_EQ(*changes, 1);
    EXPECT_EQ(slider->thumb()->center().x, end);
}

} // namespace
