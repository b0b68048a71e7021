// Dragging a colour out of a source view onto views that take it, and the
// view that forwards its touches.

#include "platform/ui/tests/UiTestSupport.h"

#include "base/WDColor.h"
#include "platform/ui/ImageView.h"
#include "screens/WDColorComparator.h"
#include "screens/WDColorDragging.h"
#include "screens/WDColorSourceView.h"
#include "screens/WDDragChip.h"
#include "screens/WDEventForwardingView.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A colour source whose offered colour a test can swap, or set to null to offer none, and which
// counts how often the drag ends.
class Source : public WDColorSourceView {
public:
    using WDColorSourceView::WDColorSourceView;
    std::shared_ptr<WDColor> color() const override { return offered; }
    // Tests expect one ending per finished drop, and none when no chip was lifted.
    void dragEnded() override { ++endings; }
    std::shared_ptr<WDColor> offered = WDColor::colorWithHue(0.6, 1, 1, 1);
    int endings = 0;
};

// A drop target that writes what it hears into a shared log.
class Target : public ui::View, public WDColorDragging {
public:
    // The log is held by reference, so every target appends to the fixture's single vector and
    // tests compare the whole sequence of calls.
    Target(const gfx::Rect& frame, std::string name, std::vector<std::string>& log,
           std::optional<bool> accepts)
        : ui::View(frame), name_(std::move(name)), log_(log), accepts_(accepts) {}
    // Always reports the colour as welcome while the finger is over it.
    bool dragMoved(const ui::Touch&, WDDragChip&, WDColorSourceView&) override {
        log_.push_back(name_ + ":moved");
        return true;
    }
    void dragExited() override { log_.push_back(name_ + ":exited"); }
    // Always writes (500, 500) as the landing point, whatever it returns. The tests build "first"
    // to accept (true) and "second" to refuse (false).
    std::optional<bool> dragEnded(const ui::Touch&, WDDragChip&, WDColorSourceView&,
                                  gfx::Point& destination) override {
        log_.push_back(name_ + ":ended");
        destination = {500, 500};
        return accepts_;
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
    std::optional<bool> accepts_;
};

// The panel sits at (100, 100) in the window. In window points, the source spans 100–200 across
// and down, "first" spans 400–500 across and "second" 600–700, both at heights 100–200.
class ColourDragTest : public ui::testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        panel = ui::View::create({100, 100, 800, 500});
        window->addSubview(panel);
        source = std::make_shared<Source>(gfx::Rect{0, 0, 100, 100});
        panel->addSubview(source);
        first = std::make_shared<Target>(gfx::Rect{300, 0, 100, 100}, "first", log, true);
        second = std::make_shared<Target>(gfx::Rect{500, 0, 100, 100}, "second", log, false);
        panel->addSubview(first);
        panel->addSubview(second);
    }
    void TearDown() override {
        panel.reset();
        source.reset();
        first.reset();
        second.reset();
        WindowFixture::TearDown();
    }
    // A finger that starts on the source (window point) and moves through
    // the points, lifting at the last unless told not to.
    void dragFromSource(const std::vector<gfx::Point>& points, bool lift = true) {
        // Touch 1 always begins at window (150, 150), the centre of the source.
        send(1, ui::TouchPhase::Began, {150, 150});
        for (const gfx::Point& p : points) {
            // A sixtieth of a second passes before each move, like one frame.
            advance(1.0 / 60);
            send(1, ui::TouchPhase::Moved, p);
        }
        // Lifting needs at least one point, since it ends at points.back().
        if (lift) send(1, ui::TouchPhase::Ended, points.back());
    }
    // Only the window's direct subviews are searched, because the lifted chip is parented to the
    // window.
    bool chipInWindow() const {
        for (const auto& view : window->subviews())
            if (dynamic_cast<WDDragChip*>(view.get())) return true;
        return false;
    }

    ui::ViewPtr panel;
    std::shared_ptr<Source> source;
    std::shared_ptr<Target> first, second;
    std::vector<std::string> log;
};

// A single one-point move lifts the chip. The finger is held so the chip stays up, then a cancel
// checks that it is taken down at once.
TEST_F(ColourDragTest, TheFirstMoveLiftsAChipAboveTheFinger) {
    dragFromSource({{151, 152}}, false);
    EXPECT_TRUE(source->moved());
    const auto chip = source->dragChip();
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->superview(), window);
    // The chip is 50 × 50. Its centre sits 62.5 above the finger: 152 − 62.5 = 89.5 puts the frame
    // top at 64.5, which lands on 65 and gives a centre of 90.
    EXPECT_EQ(chip->frame().size, gfx::Size(50, 50));
    // 62.5 above the finger, its frame moved onto whole points.
    EXPECT_EQ(chip->center(), gfx::Point(151, 90));
    EXPECT_TRUE(chip->color()->isEqual(*source->offered));
    EXPECT_TRUE(log.empty()); // the source itself takes no colour
    // A cancel removes the chip straight away, with no flight back to the start.
    send(1, ui::TouchPhase::Cancelled, {151, 152});
    EXPECT_EQ(source->dragChip(), nullptr);
    EXPECT_FALSE(chipInWindow());
}

// The chip turns with the interface only where the window keeps a portrait
// shape while the interface lies on its side; a window shaped like the
// interface shows it upright.
TEST_F(ColourDragTest, TheChipTurnsOnlyWhereTheWindowDoesNot) {
    struct Case {
        ui::InterfaceOrientation orientation;
        gfx::Size window;
        double b; // sine of the turn
    };
    // Sizes of 768 × 1024 keep a portrait window. Only the two landscape cases in that window turn
    // the chip, by +90° for right and −90° for left.
    const Case cases[] = {{ui::InterfaceOrientation::Portrait, {768, 1024}, 0},
                          {ui::InterfaceOrientation::LandscapeRight, {1024, 768}, 0},
                          {ui::InterfaceOrientation::LandscapeLeft, {1024, 768}, 0},
                          {ui::InterfaceOrientation::LandscapeRight, {768, 1024}, 1},
                          {ui::InterfaceOrientation::LandscapeLeft, {768, 1024}, -1}};
    for (const Case& c : cases) {
        // Orientation and window frame are both set before each drag starts.
        ui::Screen::main().setInterfaceOrientation(c.orientation);
        window->setFrame({0, 0, c.window.width, c.window.height});
        dragFromSource({{151, 152}}, false);
        ASSERT_NE(source->dragChip(), nullptr);
        EXPECT_NEAR(source->dragChip()->transform().b, c.b, 1e-12)
            << int(c.orientation) << " in " << c.window.width << " x " << c.window.height;
        // Each case cancels its drag, so the next case lifts a new chip.
        send(1, ui::TouchPhase::Cancelled, {151, 152});
    }
}

TEST_F(ColourDragTest, AnAcceptingTargetTakesTheChipWhichShrinksIntoIt) {
    // All three points fall inside "first" (window x 400–500). Each move logs "moved", and the
    // lift at the last point adds only "ended".
    dragFromSource({{420, 150}, {450, 150}, {450, 160}});
    EXPECT_EQ(log, (std::vector<std::string>{"first:moved", "first:moved", "first:moved",
                                             "first:ended"}));
    const auto chip = source->dragChip();
    ASSERT_NE(chip, nullptr);
    // The chip flies to the destination the target wrote.
    EXPECT_EQ(chip->center(), gfx::Point(500, 500));
    // A tenth of its size, whatever turn the interface gave it.
    EXPECT_NEAR(std::hypot(chip->transform().a, chip->transform().b), 0.1, 1e-12);
    EXPECT_NEAR(std::hypot(chip->transform().c, chip->transform().d), 0.1, 1e-12);
    EXPECT_EQ(chip->alpha(), 0);
    // The source is told of the ending at the lift, before the flight is over.
    EXPECT_EQ(source->endings, 1);
    advance(WDColorSourceView::kChipFlightDuration + 0.05);
    EXPECT_EQ(source->dragChip(), nullptr);
    EXPECT_FALSE(chipInWindow());
}

TEST_F(ColourDragTest, ARefusedOrIgnoredDropSendsTheChipBackToTheStart) {
    // Window x 620 lies inside "second", which refuses the drop.
    dragFromSource({{620, 150}});
    EXPECT_EQ(log, (std::vector<std::string>{"second:moved", "second:ended"}));
    ASSERT_NE(source->dragChip(), nullptr);
    EXPECT_EQ(source->dragChip()->center(), gfx::Point(150, 150));
    const gfx::AffineTransform turn = source->dragChip()->transform();
    // Back at its start the chip is full size again, at scale 1.
    EXPECT_NEAR(std::hypot(turn.a, turn.b), 1, 1e-12);
    // The test expects the return flight to be over within half a second.
    advance(0.5);
    EXPECT_FALSE(chipInWindow());

    // Over a plain view nobody is asked; the chip goes home all the same.
    // The last target, kept from the drag before, hears that it was left.
    log.clear();
    // Window (150, 500) lies inside the panel but outside the source and both targets.
    dragFromSource({{150, 500}});
    EXPECT_EQ(log, (std::vector<std::string>{"second:exited"}));
    EXPECT_EQ(source->dragChip()->center(), gfx::Point(150, 150));
    // Both drops count, refused and ignored alike.
    EXPECT_EQ(source->endings, 2);
}

TEST_F(ColourDragTest, MovingOnToAnotherTargetTellsTheFirstItWasLeft) {
    // The trace runs as follows. Points 420 and 430 hit "first". Point 620 makes "second" hear its
    // move before "first" hears it was left. Point (150, 450) is over no target, so "second" is
    // left. The return to 420 reaches "first" again.
    dragFromSource({{420, 150}, {430, 150}, {620, 150}, {150, 450}, {420, 150}}, false);
    EXPECT_EQ(log, (std::vector<std::string>{"first:moved", "first:moved", "second:moved",
                                             "first:exited", "second:exited", "first:moved"}));
    // The last target stays set after the finger leaves it and comes back.
    EXPECT_EQ(source->lastTarget(), first);
    send(1, ui::TouchPhase::Cancelled, {420, 150});
    // A cancelled drag tells no target.
    EXPECT_EQ(log.size(), 6u);
    EXPECT_FALSE(chipInWindow());
}

TEST_F(ColourDragTest, ASourceWithoutAColourShowsNoChip) {
    // With no colour offered, nothing is lifted, no target is asked and no ending is counted.
    source->offered = nullptr;
    dragFromSource({{420, 150}, {430, 150}});
    EXPECT_FALSE(source->moved());
    EXPECT_FALSE(chipInWindow());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(source->endings, 0);
}

TEST_F(ColourDragTest, AForwardingViewHandsItsOwnTouchesOn) {
    auto behind = ui::View::create({0, 200, 300, 100});
    panel->addSubview(behind);
    // In the panel, the forwarding view has the same frame as "behind", which was added first and
    // so lies under it. In window points both cover x 100–400 and y 300–400.
    auto forwarding = std::make_shared<WDEventForwardingView>(gfx::Rect{0, 200, 300, 100});
    auto inner = ui::View::create({0, 0, 50, 50});
    forwarding->addSubview(inner);
    panel->addSubview(forwarding);
    EXPECT_FALSE(forwarding->isOpaque());
    // While nothing is set to forward to, a hit on the forwarding view's own area falls through to
    // the view beneath.
    EXPECT_EQ(window->hitTest({200, 350}, nullptr), behind);
    forwarding->setForwardToView(source);
    EXPECT_EQ(window->hitTest({200, 350}, nullptr), source);
    // Its subviews still take their own touches. Window (110, 310) lands inside the inner view at
    // window 100–150.
    EXPECT_EQ(window->hitTest({110, 310}, nullptr), inner);
}

TEST(WDColorComparatorTest, PlacesTheOldCircleUpLeftAndTheNewOneOverlapping) {
    auto comparator = WDColorComparator::create({0, 0, 115.2, 115.2});
    // The old circle is inset by 1 and is half of the remaining 113.2. The new one runs from 29 to
    // 114.2, one point short of the far edge.
    EXPECT_EQ(comparator->leftCircle(), gfx::Rect(1, 1, 56.6, 56.6));
    const gfx::Rect right = comparator->rightCircle();
    EXPECT_DOUBLE_EQ(right.minX(), 29);
    EXPECT_DOUBLE_EQ(right.minY(), 29);
    EXPECT_NEAR(right.width(), 85.2, 1e-9);
    EXPECT_TRUE(comparator->initialColor()->isEqual(*WDColor::whiteColor()));
    // Before any setting, the old colour is white and the current colour is null.
    EXPECT_EQ(comparator->color(), nullptr);
    EXPECT_EQ(comparator->shadowOverlay()->superview(), comparator);
}

TEST(WDColorComparatorTest, DrawsBothColoursPartedByAClearRing) {
    auto comparator = WDColorComparator::create({0, 0, 100, 100});
    comparator->setInitialColor(WDColor::colorWithRed(1, 0, 0, 1));
    comparator->setCurrentColor(WDColor::colorWithRed(0, 0, 1, 0.5));
    comparator->displayIfNeeded();
    const gfx::Bitmap& bits = comparator->contentImage()->bitmap();
    // (20, 20) lies inside the old circle and outside the new one at (25, 25, 74, 74).
    EXPECT_EQ(bits.pixel(20, 20)[0], 255); // old, opaque red
    EXPECT_EQ(bits.pixel(20, 20)[3], 255);
    // The new colour lies over a checkerboard: opaque, bluish.
    EXPECT_EQ(bits.pixel(60, 60)[3], 255);
    EXPECT_GT(bits.pixel(60, 60)[2], bits.pixel(60, 60)[0]);
    // The ring: the old circle's edge just outside the new circle is clear.
    // rightCircle is (25, 25, 74, 74); its oval grown by 1 crosses the
    // diagonal at about 35.4.
    EXPECT_EQ(bits.pixel(35, 35)[3], 0);
}

class ComparatorTouchTest : public ui::testing::LoopFixture {};

TEST_F(ComparatorTouchTest, ATapReportsTheColourUnderItsStart) {
    auto root = ui::View::create({0, 0, 200, 200});
    auto comparator = WDColorComparator::create({0, 0, 100, 100});
    root->addSubview(comparator);
    ui::TouchDispatcher dispatcher(root);
    const auto old = WDColor::colorWithHue(0.1, 1, 1, 1);
    const auto now = WDColor::colorWithHue(0.7, 1, 1, 1);
    comparator->setInitialColor(old);
    comparator->setCurrentColor(now);
    std::vector<std::shared_ptr<WDColor>> reported;
    // Pointers are compared below, so the very colour objects that were set must be the ones
    // reported.
    comparator->setAction([&](WDColorComparator& sender) { reported.push_back(sender.color()); });
    // Only this first tap, on the old circle's side, reports the old colour. The tap at (55, 20),
    // above the new circle's box, and the one inside it both report the current colour.
    tap(dispatcher, {10, 45});
    tap(dispatcher, {55, 20});
    tap(dispatcher, {90, 90});
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0], old);
    EXPECT_EQ(reported[1], now);
    EXPECT_EQ(reported[2], now);
}

} // namespace
