/*
 * Drives a TouchDispatcher directly with raw touches over a three-view tree. It checks which view
 * receives each phase and in which local coordinates. It also checks how hiding, alpha,
 * interaction, multi-touch, exclusive touch, tap counting and gesture recognizers change delivery.
 * Recorder views write each call into a shared log as "name:phase:count" and keep the first
 * touch's location. The fixture builds root (300 by 300) with back and then front inside it,
 * overlapping from (50, 50) to (100, 100), and hands root to a new dispatcher.
 */
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

// Records every touch call as "<name>:<phase>:<count>".
class Recorder : public View {
public:
    // The log is held by reference, so it must outlive the recorder; the fixture's log member
    // does.
    Recorder(std::string name, gfx::Rect frame, std::vector<std::string>& log)
        : View(frame), name_(std::move(name)), log_(log) {}
    void touchesBegan(const TouchSet& t, const Event&) override { note("began", t); }
    void touchesMoved(const TouchSet& t, const Event&) override { note("moved", t); }
    void touchesEnded(const TouchSet& t, const Event&) override { note("ended", t); }
    void touchesCancelled(const TouchSet& t, const Event&) override { note("cancelled", t); }
    std::vector<gfx::Point> locations;

private:
    void note(const char* phase, const TouchSet& t) {
        log_.push_back(name_ + ":" + phase + ":" + std::to_string(t.size()));
        // Only the first touch of the set is located, converted into this view's own coordinates.
        locations.push_back(t.front()->locationInView(this));
    }
    std::string name_;
    std::vector<std::string>& log_;
};

class TouchDispatchTest : public testing::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        log.clear();
        root = std::make_shared<Recorder>("root", gfx::Rect{0, 0, 300, 300}, log);
        back = std::make_shared<Recorder>("back", gfx::Rect{0, 0, 100, 100}, log);
        front = std::make_shared<Recorder>("front", gfx::Rect{50, 50, 100, 100}, log);
        root->addSubview(back);
        // Front is added after back, so it lies above back where the two overlap.
        root->addSubview(front);
        dispatcher = std::make_unique<TouchDispatcher>(root);
    }
    std::vector<std::string> log;
    std::shared_ptr<Recorder> root, back, front;
    std::unique_ptr<TouchDispatcher> dispatcher;
};

TEST_F(TouchDispatchTest, FrontmostVisibleInteractiveViewGetsTheTouch) {
    struct Case {
        const char* setup;
        std::function<void()> change;
        const char* expected;
    };
    // Each case touches (75, 75), which lies inside front, back and root. The expected receiver is
    // the frontmost view still eligible after the case's change.
    const Case cases[] = {
        {"front covers back", [] {}, "front:began:1"},
        {"hidden front", [&] { front->setHidden(true); }, "back:began:1"},
        {"transparent front", [&] { front->setAlpha(0.005); }, "back:began:1"},
        {"front without interaction", [&] { front->setUserInteractionEnabled(false); },
         "back:began:1"},
        {"back hidden too",
         [&] {
             front->setHidden(true);
             back->setHidden(true);
         },
         "root:began:1"},
    };
    for (const Case& c : cases) {
        // Rebuilding the views, log, clock and dispatcher keeps one case's change from carrying
        // into the next.
        SetUp();
        c.change();
        touch(*dispatcher, 1, TouchPhase::Began, {75, 75});
        // Exactly one view must receive the began phase.
        ASSERT_EQ(log.size(), 1u) << c.setup;
        EXPECT_EQ(log[0], c.expected) << c.setup;
    }
}

TEST_F(TouchDispatchTest, HiddenViewReceivesNothingEvenWhenAlone) {
    // Hiding root hides the whole tree, so the touch goes nowhere and the dispatcher keeps no
    // active touch.
    root->setHidden(true);
    tap(*dispatcher, {10, 10});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dispatcher->activeTouchCount(), 0u);
}

TEST_F(TouchDispatchTest, TouchStaysWithItsViewAndReportsLocalLocations) {
    // Front's centre is (100, 100), and it is scaled by 2 about that centre.
    front->setTransform(gfx::AffineTransform::scale(2, 2));
    touch(*dispatcher, 1, TouchPhase::Began, {100, 100}); // front's centre
    touch(*dispatcher, 1, TouchPhase::Moved, {290, 290}); // far outside it
    touch(*dispatcher, 1, TouchPhase::Ended, {290, 290});
    EXPECT_EQ(log, (std::vector<std::string>{"front:began:1", "front:moved:1", "front:ended:1"}));
    // Touching at the centre gives half of front's 100 by 100 bounds: (50, 50).
    EXPECT_EQ(front->locations[0], gfx::Point(50, 50));
    // (290, 290) is 190 from the centre on each axis. Dividing by the scale of 2 gives 95, and 50
    // + 95 = 145.
    EXPECT_EQ(front->locations[1], gfx::Point(145, 145));
    // Unknown or repeated identifiers are ignored.
    touch(*dispatcher, 9, TouchPhase::Moved, {1, 1});
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TouchDispatchTest, MultipleAndExclusiveTouch) {
    touch(*dispatcher, 1, TouchPhase::Began, {75, 75});
    touch(*dispatcher, 2, TouchPhase::Began, {80, 80}); // front is not multi-touch
    // Touch 2 is neither given to front nor passed on to another view.
    EXPECT_EQ(log, std::vector<std::string>{"front:began:1"});
    front->setMultipleTouchEnabled(true);
    // The began set holds only touch 3, so the count is 1.
    touch(*dispatcher, 3, TouchPhase::Began, {80, 80});
    EXPECT_EQ(log.back(), "front:began:1");
    EXPECT_EQ(log.size(), 2u);
    front->setExclusiveTouch(true);
    // (10, 10) lies in back alone, but front's exclusive touch blocks any other view while front
    // holds touches.
    touch(*dispatcher, 4, TouchPhase::Began, {10, 10}); // back is blocked
    EXPECT_EQ(log.size(), 2u);
    // Touches 1 and 3 are cancelled in one call, giving a count of 2. Touch 2 was never delivered,
    // so it is not included.
    dispatcher->cancelAll(now());
    EXPECT_EQ(log.back(), "front:cancelled:2");
    EXPECT_EQ(dispatcher->activeTouchCount(), 0u);
}

TEST_F(TouchDispatchTest, TapCountsFollowQuickNearbyTaps) {
    std::vector<int> counts;
    struct Counter : View {
        using View::View;
        std::vector<int>* out = nullptr;
        // Records the tap count of the first touch on each began. The out pointer must be set
        // before any dispatch.
        void touchesBegan(const TouchSet& t, const Event&) override {
            out->push_back(t[0]->tapCount());
        }
    };
    auto v = std::make_shared<Counter>(gfx::Rect{0, 0, 300, 300});
    v->out = &counts;
    TouchDispatcher d(v);
    tap(d, {10, 10});
    advance(0.1);
    // The second tap begins 0.15 s after the first (0.05 inside the tap plus 0.1) and only 2
    // points away, so its count is 2.
    tap(d, {12, 10});
    advance(0.1);
    tap(d, {200, 200}); // too far
    advance(1);
    tap(d, {200, 200}); // too late
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 1}));
}

TEST_F(TouchDispatchTest, RecognizersSeeTouchesFirstAndMayCancelThemForTheView) {
    std::vector<std::string> order;
    struct Spy : TapGestureRecognizer {
        std::vector<std::string>* order = nullptr;
        void touchesBegan(const TouchSet& t, const Event& e) override {
            order->push_back("recognizer");
            TapGestureRecognizer::touchesBegan(t, e);
        }
    };
    auto tapRecognizer = std::make_shared<Spy>();
    tapRecognizer->order = &order;
    int taps = 0;
    tapRecognizer->addTarget([&](GestureRecognizer& r) {
        if (r.state() == GestureRecognized) ++taps;
    });
    // The recognizer sits on root yet still sees the touch that front is hit for.
    root->addGestureRecognizer(tapRecognizer); // on an ancestor of the hit view
    touch(*dispatcher, 1, TouchPhase::Began, {75, 75});
    // This is appended after the dispatch returns, so its place in the order shows that the view
    // was called after the recognizer.
    order.push_back(log.back());
    touch(*dispatcher, 1, TouchPhase::Ended, {75, 75});
    EXPECT_EQ(order, (std::vector<std::string>{"recognizer", "front:began:1"}));
    EXPECT_EQ(taps, 1);
    // Recognised at the lift: the view is told the touch was cancelled.
    EXPECT_EQ(log.back(), "front:cancelled:1");

    // Without cancelling, the view keeps its touch and gets the normal end.
    tapRecognizer->setCancelsTouchesInView(false);
    // The second tap uses identifier 2, and the advance runs anything still due before the checks.
    tap(*dispatcher, {75, 75}, 2);
    advance(1);
    EXPECT_EQ(log.back(), "front:ended:1");
    EXPECT_EQ(taps, 2);
}

} // namespace
} // namespace ui
