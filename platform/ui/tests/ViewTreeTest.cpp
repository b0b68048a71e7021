/*
 * Exercises View's tree, geometry, layout and display. It covers the back-to-front order of
 * subviews and the staysInFront rule, refusal of cycles, depth-first tag search, and the parent
 * links of parts built in a constructor. It also checks frame, centre and transform arithmetic,
 * point and rect conversion across rotated and scaled branches, autoresizing masks, coalesced
 * layout passes and coalesced redraws. Each test builds its own trees, so no state is shared
 * between tests.
 */
#include "platform/gfx/Context.h"
#include "platform/ui/View.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>

namespace ui {
namespace {

// Copies the raw pointers of the subviews, back first, so that orders compare without regard to
// ownership.
std::vector<View*> order(const View& v) {
    std::vector<View*> out;
    for (const auto& s : v.subviews())
        out.push_back(s.get());
    return out;
}

TEST(ViewTree, InsertMoveAndRemoveKeepBackToFrontOrder) {
    auto root = View::create({0, 0, 100, 100});
    auto a = View::create(), b = View::create(), c = View::create(), d = View::create();
    root->addSubview(a);
    root->addSubview(b);
    // Index 1 places c between a and b.
    root->insertSubviewAtIndex(c, 1);
    EXPECT_EQ(order(*root), (std::vector<View*>{a.get(), c.get(), b.get()}));
    // a is already a subview, so it moves rather than appearing twice: it goes just above b, which
    // is the end, leaving c, b, a.
    root->insertSubviewAbove(a, b); // moving a view already inside
    EXPECT_EQ(order(*root), (std::vector<View*>{c.get(), b.get(), a.get()}));
    // c is at the back, so d placed below it becomes index 0.
    root->insertSubviewBelow(d, c);
    EXPECT_EQ(order(*root), (std::vector<View*>{d.get(), c.get(), b.get(), a.get()}));
    root->bringSubviewToFront(d);
    root->sendSubviewToBack(a);
    EXPECT_EQ(order(*root), (std::vector<View*>{a.get(), c.get(), b.get(), d.get()}));
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(order(*root), (std::vector<View*>{a.get(), c.get(), d.get()}));
    // Adding to another superview moves it out of the first.
    a->addSubview(c);
    EXPECT_EQ(c->superview(), a);
    EXPECT_EQ(order(*root), (std::vector<View*>{a.get(), d.get()}));
}

TEST(ViewTree, AViewThatStaysInFrontKeepsLaterViewsBeneathIt) {
    auto root = View::create({0, 0, 100, 100});
    auto a = View::create(), tip = View::create(), b = View::create(), c = View::create(),
         d = View::create(), e = View::create();
    root->addSubview(a);
    root->addSubview(tip);
    root->addSubview(b);
    // Turning the flag on moves tip to the end at once, ahead of b.
    tip->setStaysInFront(true); // brought to the front
    EXPECT_EQ(order(*root), (std::vector<View*>{a.get(), b.get(), tip.get()}));
    root->addSubview(c);
    // Index 10 is past the end, yet d still lands beneath tip. Trace: c gives a, b, c, tip; d
    // gives a, b, c, d, tip; bringing a to front gives b, c, d, a, tip; e placed above tip still
    // sits beneath it.
    root->insertSubviewAtIndex(d, 10);
    root->bringSubviewToFront(a);
    root->insertSubviewAbove(e, tip);
    EXPECT_EQ(order(*root),
              (std::vector<View*>{b.get(), c.get(), d.get(), a.get(), e.get(), tip.get()}));
    // Placing beneath it, or at the back, is untouched.
    root->sendSubviewToBack(e);
    root->insertSubviewBelow(a, b);
    EXPECT_EQ(order(*root),
              (std::vector<View*>{e.get(), a.get(), b.get(), c.get(), d.get(), tip.get()}));
    // Once it lets go, what comes later goes on top as usual.
    tip->setStaysInFront(false);
    // With the flag off, c moves past tip to the very end.
    root->bringSubviewToFront(c);
    EXPECT_EQ(order(*root).back(), c.get());
}

TEST(ViewTree, RefusesCyclesAndFindsTagsDepthFirst) {
    auto root = View::create(), child = View::create(), grandchild = View::create();
    root->addSubview(child);
    child->addSubview(grandchild);
    // root is an ancestor of grandchild, and a view cannot be its own subview, so both calls leave
    // the tree unchanged.
    grandchild->addSubview(root); // would make a cycle
    grandchild->addSubview(grandchild);
    EXPECT_TRUE(grandchild->subviews().empty());
    EXPECT_EQ(root->superview(), nullptr);

    grandchild->setTag(7);
    // This tag needs more than 32 bits, so the search must compare full-width values.
    child->setTag(-1LL << 40);
    // The search starts at root and goes down through the descendants. An absent tag such as 99
    // gives null.
    EXPECT_EQ(root->viewWithTag(7), grandchild);
    EXPECT_EQ(root->viewWithTag(-1LL << 40), child);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
    // rootView follows superview links up to the view that has none.
    EXPECT_EQ(&grandchild->rootView(), root.get());
}

// A cell that builds its parts in its constructor, before anything owns it.
class BuiltInConstructor : public View {
public:
    // addSubview runs while the object is still under construction. The test below checks when
    // part gets its back link.
    explicit BuiltInConstructor(const gfx::Rect& frame) : View(frame) {
        part = View::create({0, 0, 10, 10});
        addSubview(part);
    }
    ViewPtr part;
};

TEST(ViewTree, PartsAddedInAConstructorPointBackOnceTheirViewIsOwned) {
    // Added to a superview: linked at once.
    auto placed = std::make_shared<BuiltInConstructor>(gfx::Rect{0, 0, 50, 50});
    auto holder = View::create({0, 0, 100, 100});
    holder->addSubview(placed);
    EXPECT_EQ(placed->part->superview(), placed);
    // The part also reports the same window as the holder it was placed into.
    EXPECT_EQ(placed->part->window(), holder->window());
    // A root reached only by hit testing: linked when a touch looks into it,
    // so that the touch finds its way back up.
    auto root = std::make_shared<BuiltInConstructor>(gfx::Rect{0, 0, 50, 50});
    // Point (5, 5) lies inside part's 10 × 10 frame at the origin, so the hit lands on part. The
    // test then checks that part now points back to root.
    const ViewPtr hit = root->hitTest({5, 5}, nullptr);
    EXPECT_EQ(hit, root->part);
    EXPECT_EQ(hit->superview(), root);
}

TEST(ViewGeometry, FrameFollowsCentreBoundsAndTransform) {
    // Centre is the frame origin plus half its size: (10 + 20, 20 + 15). Bounds keep the size at
    // origin zero.
    auto v = View::create({10, 20, 40, 30});
    EXPECT_EQ(v->center(), gfx::Point(30, 35));
    EXPECT_EQ(v->bounds(), gfx::Rect(0, 0, 40, 30));
    v->setBounds({5, 5, 40, 30}); // origin kept: moves content, not frame
    EXPECT_EQ(v->frame(), gfx::Rect(10, 20, 40, 30));
    // Scaling by 2 about the centre (30, 35) gives an 80 × 60 frame whose origin is (30 − 40, 35 −
    // 30) = (−10, 5).
    v->setTransform(gfx::AffineTransform::scale(2, 2));
    EXPECT_EQ(v->frame(), gfx::Rect(-10, 5, 80, 60));
    // A quarter turn swaps the width and the height, and the centre stays at x = 30.
    v->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2));
    const gfx::Rect f = v->frame();
    EXPECT_NEAR(f.width(), 30, 1e-9);
    EXPECT_NEAR(f.height(), 40, 1e-9);
    EXPECT_NEAR(f.midX(), 30, 1e-9);
}

TEST(ViewGeometry, ConvertsPointsBetweenRotatedScaledViews) {
    auto root = View::create({0, 0, 400, 400});
    auto a = View::create({100, 100, 100, 50});
    auto b = View::create({20, 10, 40, 40});
    auto other = View::create({200, 200, 60, 60});
    root->addSubview(a);
    a->addSubview(b);
    root->addSubview(other);
    a->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2)); // about its centre
    b->setTransform(gfx::AffineTransform::scale(2, 2));
    // The other branch is halved and turned half a circle, so the conversions must cross two
    // different transforms.
    other->setTransform(gfx::AffineTransform::scale(0.5, 0.5).rotated(std::numbers::pi));

    // b's centre is a's point (40, 30); a's centre (150, 125) is its (50, 25).
    // Rotating a by 90° sends the offset (-10, 5) to (-5, -10).
    const gfx::Point bCentre = b->convertPointToView({20, 20}, root.get());
    EXPECT_NEAR(bCentre.x, 145, 1e-9);
    EXPECT_NEAR(bCentre.y, 115, 1e-9);
    // One point right in b is 2 in a (scale), then turned to point down.
    const gfx::Point right = b->convertPointToView({21, 20}, root.get());
    EXPECT_NEAR(right.x, 145, 1e-9);
    EXPECT_NEAR(right.y, 117, 1e-9);

    // Between two unrelated branches, and back.
    const gfx::Point p{3, 7};
    // The round trip through other must return the start point. Converting with nullptr and back
    // through other must match the direct route.
    const gfx::Point inOther = b->convertPointToView(p, other.get());
    const gfx::Point back = b->convertPointFromView(inOther, other.get());
    EXPECT_NEAR(back.x, p.x, 1e-9);
    EXPECT_NEAR(back.y, p.y, 1e-9);
    const gfx::Point viaRoot =
        other->convertPointFromView(b->convertPointToView(p, nullptr), nullptr);
    EXPECT_NEAR(inOther.x, viaRoot.x, 1e-9);
    EXPECT_NEAR(inOther.y, viaRoot.y, 1e-9);
    // b's scale of 2 makes its 40 × 40 square 80 wide, and the quarter turn keeps a square square.
    // Its middle is b's centre at x = 145.
    const gfx::Rect r = b->convertRectToView({0, 0, 40, 40}, root.get());
    EXPECT_NEAR(r.width(), 80, 1e-9);
    EXPECT_NEAR(r.midX(), 145, 1e-9);
}

TEST(ViewGeometry, AutoresizingFollowsTheSuperviewsSize) {
    // One autoresizing mask and the child frame it should yield after the parent grows.
    struct Case {
        unsigned mask;
        gfx::Rect expected;
    };
    // Child at (10, 20, 60, 30) in 100 × 100; the parent grows to 200 × 150.
    const Case cases[] = {
        {AutoresizingNone, {10, 20, 60, 30}},
        {AutoresizingFlexibleWidth, {10, 20, 160, 30}},
        {AutoresizingFlexibleLeftMargin, {110, 20, 60, 30}},
        {AutoresizingFlexibleWidth | AutoresizingFlexibleHeight, {10, 20, 160, 80}},
        // Shared by proportion: margins 10 and 30, width 60 take 100 as 10:60:30.
        {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleWidth |
             AutoresizingFlexibleRightMargin,
         {20, 20, 120, 30}},
        // Margins 20 and 50 share the 50 points as 20:50.
        {AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin,
         {10, 20 + 50.0 * 20 / 70, 60, 30}},
    };
    // Each case builds a fresh parent and child, so the masks never affect one another. Growth is
    // 100 in width and 50 in height. For example, a flexible left margin gives x = 10 + 100 = 110.
    for (const Case& c : cases) {
        auto parent = View::create({0, 0, 100, 100});
        auto child = View::create({10, 20, 60, 30});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // The child is already added when the parent's size changes, so autoresizing applies to
        // it.
        parent->setFrame({0, 0, 200, 150});
        const gfx::Rect f = child->frame();
        EXPECT_NEAR(f.minX(), c.expected.minX(), 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.minY(), c.expected.minY(), 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.width(), c.expected.width(), 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.height(), c.expected.height(), 1e-9) << "mask " << c.mask;
    }
}

class LayoutCounter : public View {
public:
    using View::View;
    // Only counts calls, so the test sees how often a layout pass reaches this view.
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
};

TEST(ViewLayout, RunsOnceAfterSizeChangesOrRequests) {
    auto v = std::make_shared<LayoutCounter>(gfx::Rect{0, 0, 10, 10});
    // A new view needs layout once. A second call with nothing changed does no further pass.
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    v->setCenter({50, 50}); // a move is not a size change
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    // Two size changes before one layoutIfNeeded give a single pass, raising the count to 2.
    v->setFrame({0, 0, 20, 10});
    v->setFrame({0, 0, 30, 10});
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 2);
    // The pending request is met by the parent's layoutIfNeeded, which lays out its subviews too.
    v->setNeedsLayout();
    auto parent = View::create({0, 0, 100, 100});
    parent->addSubview(v);
    parent->layoutIfNeeded(); // reaches subviews
    EXPECT_EQ(v->layouts, 3);
}

class DrawCounter : public View {
public:
    using View::View;
    // Fills only the top-left 2 × 2 square in opaque red, leaving the rest of the 8 × 4 content
    // transparent.
    void drawRect(gfx::Context& context, const gfx::Rect&) override {
        ++draws;
        context.setFillColor({1, 0, 0, 1});
        context.fillRect({0, 0, 2, 2});
    }
    int draws = 0;
};

class DisplayTest : public testing::LoopFixture {};

TEST_F(DisplayTest, SeveralRequestsInOneTurnDrawOnce) {
    auto v = std::make_shared<DrawCounter>(gfx::Rect{0, 0, 8, 4});
    EXPECT_TRUE(v->displayIfNeeded());
    EXPECT_EQ(v->draws, 1);
    // Taken after the first draw, so the following requests should raise it by exactly one.
    const uint64_t generation = v->contentGeneration();
    v->setNeedsDisplay();
    v->setNeedsDisplay();
    v->setNeedsDisplayInRect({0, 0, 1, 1});
    sys::RunLoop::main().runOnce();
    // Both calls return true, yet the draw count is only 2. The two full requests and the rect
    // request together gave one redraw.
    EXPECT_TRUE(v->displayIfNeeded());
    EXPECT_TRUE(v->displayIfNeeded());
    EXPECT_EQ(v->draws, 2);
    EXPECT_EQ(v->contentGeneration(), generation + 1);
    ASSERT_NE(v->contentImage(), nullptr);
    // The bitmap is 8 wide like the frame. Pixel (0, 0) is opaque red, while (5, 3) lies outside
    // the filled square and is transparent.
    EXPECT_EQ(v->contentImage()->bitmap().width(), 8);
    const uint8_t* px = v->contentImage()->bitmap().pixel(0, 0);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[3], 255);
    EXPECT_EQ(v->contentImage()->bitmap().pixel(5, 3)[3], 0);
}

TEST_F(DisplayTest, PlainViewHasNoContent) {
    auto v = View::create({0, 0, 10, 10});
    // A View that does not override drawRect yields false and no content image.
    EXPECT_FALSE(v->displayIfNeeded());
    EXPECT_EQ(v->contentImage(), nullptr);
}

} // namespace
} // namespace ui
