// The shape and lasso overlay on its own: shape outlines, lasso thinning and
// end rules, and how a lasso line is dashed.

#include "canvas/PartView.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "engine/WDTexture.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Collects the path's elements in order, so tests can index the moves, lines and close.
std::vector<gfx::PathElement> elementsOf(const gfx::Path& path) {
    std::vector<gfx::PathElement> elements;
    path.apply([&](const gfx::PathElement& e) { elements.push_back(e); });
    return elements;
}

double distance(gfx::Point a, gfx::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A 400×400 overlay set to a shape kind, with the drag's start and end points.
std::shared_ptr<PartView> shapeView(int64_t type, gfx::Point s, gfx::Point e) {
    auto view = std::make_shared<PartView>(gfx::Rect{0, 0, 400, 400});
    view->setPartType(type);
    view->setStartPoint(s);
    view->setEndPoint(e);
    return view;
}

// Records what the overlay reports at the end of a lasso.
class RecordingDelegate : public PartViewDelegate {
public:
    // One entry per finished lasso, true when it was accepted.
    std::vector<bool> ended;
    int masks = 0;
    // Counts mask requests. Returning null keeps textures out of the tests.
    std::shared_ptr<WDTexture> scissorTextureWithPath(const std::shared_ptr<WDPath>&) override {
        ++masks;
        return nullptr;
    }
    void sicssorTouchesEnded(bool accepted) override { ended.push_back(accepted); }
};

std::shared_ptr<WDBezierNode> node(double x, double y) {
    return WDBezierNode::bezierNodeWithCGAnchorPoint({x, y});
}

} // namespace

// A star (kind 11) from s to e has a drag of √(60² + 80²) = 100. The outer tips are the even
// elements, and the first tip is exactly at e.
TEST(PartViewShapesTest, EveryStarTipLiesTheDragLengthFromTheStart) {
    const gfx::Point s{200, 200}, e{260, 120};
    auto view = shapeView(11, s, e);
    const auto elements = elementsOf(view->createPath(false));
    ASSERT_EQ(elements.size(), 11u); // ten outline points and the close
    const double d = distance(s, e);
    for (int i = 0; i < 10; i += 2)
        EXPECT_NEAR(distance(elements[i].points[0], s), d, 1e-6) << i;
    EXPECT_EQ(elements[0].points[0], e);
    // Inner corners lie on the smaller circle of a regular star.
    const double inner = d * std::sin(std::numbers::pi / 10) / std::sin(0.7 * std::numbers::pi);
    // For d = 100 the inner radius is 100 · sin 18° / sin 126° ≈ 38.2.
    for (int i = 1; i < 10; i += 2)
        EXPECT_NEAR(distance(elements[i].points[0], s), inner, 1e-6);
    EXPECT_EQ(elements[10].type, gfx::PathElementType::CloseSubpath);
}

// Kind 5 gives three vertices, each |e − s| ≈ 67.08 from s with their mean at s, which makes the
// triangle equilateral, then a close.
TEST(PartViewShapesTest, TriangleHasTheEndAsVertexAndTheStartAsCentre) {
    const gfx::Point s{100, 100}, e{130, 40};
    auto view = shapeView(5, s, e);
    const auto elements = elementsOf(view->createPath(false));
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[0].points[0], e);
    gfx::Point centre{0, 0};
    for (int i = 0; i < 3; ++i) {
        centre.x += elements[i].points[0].x / 3;
        centre.y += elements[i].points[0].y / 3;
        EXPECT_NEAR(distance(elements[i].points[0], s), distance(e, s), 1e-4);
    }
    EXPECT_NEAR(centre.x, s.x, 1e-4);
    EXPECT_NEAR(centre.y, s.y, 1e-4);
}

// Kind 4 is drawn right to left, and elements 1 and 3 return to e after each barb. A barb 20 long
// and 10 off the shaft is at sin⁻¹(0.5) = 30°, and x > e.x shows the barbs open back toward the
// start.
TEST(PartViewShapesTest, AnArrowDrawnLeftwardKeepsItsHeadAtTheEnd) {
    const gfx::Point s{300, 100}, e{100, 100};
    auto view = shapeView(4, s, e);
    const auto elements = elementsOf(view->createPath(false));
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements[1].points[0], e);
    EXPECT_EQ(elements[3].points[0], e);
    for (int i : {2, 4}) {
        // The barbs point back towards the start, 20 points long at ±30°.
        EXPECT_GT(elements[i].points[0].x, e.x);
        EXPECT_NEAR(distance(elements[i].points[0], e), 20, 1e-9);
        EXPECT_NEAR(std::abs(elements[i].points[0].y - e.y), 10, 1e-9);
    }
}

// For kind 1, the drag length of 50 sets half the bounding box's diagonal, and the box is centred
// on s.
TEST(PartViewShapesTest, HeartIsCentredOnTheStartWithHalfDiagonalD) {
    const gfx::Point s{200, 200}, e{200, 150};
    auto view = shapeView(1, s, e);
    const gfx::Path heart = view->createPath(false);
    ASSERT_FALSE(heart.isEmpty());
    const gfx::Rect box = heart.boundingBox();
    EXPECT_NEAR(box.midX(), s.x, 1e-6);
    EXPECT_NEAR(box.midY(), s.y, 1e-6);
    EXPECT_NEAR(std::hypot(box.width(), box.height()) / 2, 50, 1e-6);
}

// Kinds 0, 13 and −1 draw nothing. Kinds 11 and 12 draw nothing for a zero drag, while the
// triangle still yields a path that collapses to a point.
TEST(PartViewShapesTest, ZeroDragAndUnknownKindsGiveNothing) {
    for (int64_t type : {0, 13, -1})
        EXPECT_TRUE(shapeView(type, {5, 5}, {50, 60})->createPath(false).isEmpty());
    for (int64_t type : {11, 12})
        EXPECT_TRUE(shapeView(type, {5, 5}, {5, 5})->createPath(false).isEmpty());
    const gfx::Rect triangle = shapeView(5, {5, 5}, {5, 5})->createPath(false).boundingBox();
    EXPECT_EQ(triangle.width(), 0);
    EXPECT_EQ(triangle.height(), 0);
    // A default-constructed overlay starts at scale 1.
    PartView unset;
    EXPECT_EQ(unset.scale(), 1);
}

// The slots hold (0, 0), then (10, 0), (20, 10) and (30, 0), and each added sample reports false
// here. Slot 1 is smoothed when its right neighbour arrives: 0.5·0 + 0.25·0 + 0.25·10 = 2.5.
TEST(PartViewSmoothingTest, TheBufferIsAveragedFittedAndHandedOnAsTheFreehandToolDoes) {
    PartView view({0, 0, 100, 100});
    auto& buffer = view.pointsToFit();
    buffer.begin({0, 0});
    ASSERT_FALSE(buffer.addSampleWithPressure({10, 0}, 1));
    ASSERT_FALSE(buffer.addSampleWithPressure({20, 10}, 1));
    ASSERT_FALSE(buffer.addSampleWithPressure({30, 0}, 1));
    // The second node was averaged when the third came: half itself and a
    // quarter of each neighbour.
    EXPECT_FLOAT_EQ(buffer.slot(1)->anchorPoint()->y(), 2.5f);
    // Averaging slot 2 uses the already smoothed slot 1: 0.5·10 + 0.25·2.5 + 0.25·0 = 5.625.
    view.averagePointsFrom(2, 3);
    EXPECT_FLOAT_EQ(buffer.slot(2)->anchorPoint()->y(), 0.5f * 10 + 0.25f * 2.5f);

    std::vector<std::shared_ptr<WDBezierNode>> fitted;
    // With ending set, every buffered node is returned and the count stays at 4.
    view.fitPointsToArray(fitted, true);
    ASSERT_EQ(fitted.size(), 4u) << "an ending buffer hands on every node";
    EXPECT_EQ(view.pointsCount(), 4);
    // Handles a third of the way to each neighbour, along the line through them.
    const auto& middle = *fitted[1];
    const float toPrevious = fitted[0]->anchorPoint()->distanceTo(*middle.anchorPoint());
    EXPECT_NEAR(middle.anchorPoint()->distanceTo(*middle.inPoint()), toPrevious / 3, 1e-4);
    // An empty buffer hands on nothing.
    PartView fresh;
    std::vector<std::shared_ptr<WDBezierNode>> none;
    // A fresh overlay has no buffered points, so nothing is appended.
    fresh.fitPointsToArray(none, true);
    EXPECT_TRUE(none.empty());
}

class PartViewLassoTest : public ::testing::Test {
protected:
    // Every lasso test starts with scissor mode open and the recording delegate attached.
    void SetUp() override {
        delegate = std::make_shared<RecordingDelegate>();
        view = std::make_shared<PartView>(gfx::Rect{0, 0, 400, 400});
        view->setDelegate(delegate);
        view->scissorOpen();
    }
    std::shared_ptr<RecordingDelegate> delegate;
    std::shared_ptr<PartView> view;
};

// Two nodes enclose no area. The delegate hears false, the bounds reset to an empty rect, state is
// 0 and the path is dropped.
TEST_F(PartViewLassoTest, TwoNodesOrUnderThreeByThreeAreRejected) {
    view->addScissorNodes({node(10, 10), node(100, 100)});
    view->scissorTouchesEnd();
    EXPECT_EQ(delegate->ended, std::vector<bool>{false});
    EXPECT_EQ(view->scissorRect(), gfx::Rect());
    EXPECT_EQ(view->state(), 0);
    EXPECT_EQ(view->freehandPath(), nullptr);

    view->scissorTouchesBegin();
    // Four nodes spanning 2 × 2.5 fall under 3 × 3 and are rejected without any mask request.
    view->addScissorNodes({node(10, 10), node(12, 10), node(12, 12), node(10, 12.5)});
    view->scissorTouchesEnd();
    EXPECT_EQ(delegate->ended.back(), false);
    EXPECT_EQ(view->scissorRect(), gfx::Rect());
    EXPECT_EQ(delegate->masks, 0);
}

TEST_F(PartViewLassoTest, AnAcceptedLassoIsClosedAndMasked) {
    // After opening, the bounds hold the sentinel {10000, 10000, 0, 0} until nodes widen them.
    EXPECT_EQ(view->scissorRect(), (gfx::Rect{10000, 10000, 0, 0}));
    view->addScissorNodes({node(10, 10), node(100, 10), node(100, 100), node(10, 100)});
    // A 90 × 90 square is accepted: one mask request, state 1 and a closed path. scissorDone then
    // puts the bounds back to the sentinel and the state to 0.
    view->scissorTouchesEnd();
    EXPECT_EQ(delegate->ended, std::vector<bool>{true});
    EXPECT_EQ(delegate->masks, 1);
    EXPECT_EQ(view->state(), 1);
    EXPECT_TRUE(view->freehandPath()->isClosed());
    EXPECT_GE(view->scissorRect().width(), 90);
    view->scissorDone();
    EXPECT_EQ(view->scissorRect(), (gfx::Rect{10000, 10000, 0, 0}));
    EXPECT_EQ(view->state(), 0);
}

TEST_F(PartViewLassoTest, AStraightLassoKeepsANodeAfterTwentyRemovals) {
    // Two far-apart nodes, then 21 more along the same line, 1 point apart.
    view->addScissorNodes({node(0, 0), node(20, 0)});
    // Each node 1 point further along the line is collinear with the ones before it.
    for (int i = 1; i <= 20; ++i)
        view->addScissorNodes({node(20 + i, 0)});
    // Each straight continuation replaced the newest node.
    EXPECT_EQ(view->freehandPath()->nodes()->size(), 3u);
    view->addScissorNodes({node(41, 0)});
    view->addScissorNodes({node(42, 0)});
    // After twenty removals the next node, at 41, stays.
    const auto nodes = view->freehandPath()->nodes();
    ASSERT_EQ(nodes->size(), 4u);
    EXPECT_EQ((*nodes)[2]->anchorPoint()->x(), 41);
}

TEST_F(PartViewLassoTest, RepeatedNodesAndEmptyBatchesChangeNothing) {
    // Adding the same node objects a second time changes nothing, and an empty batch does nothing
    // either.
    auto a = node(0, 0), b = node(50, 0);
    view->addScissorNodes({a, b});
    view->addScissorNodes({a, b});
    view->addScissorNodes({});
    EXPECT_EQ(view->freehandPath()->nodes()->size(), 2u);
}

// Undo is offered only while the step counter is above 0. Undoing at 0 leaves it at 0, and
// scissorExit resets it.
TEST_F(PartViewLassoTest, CounterOnlyUndoesWhileAboveZero) {
    EXPECT_FALSE(view->scissorCanUndo());
    view->scissorUndo();
    EXPECT_EQ(view->scissorStep(), 0);
    view->setScissorStep(2);
    EXPECT_TRUE(view->scissorCanUndo());
    view->scissorExit();
    EXPECT_EQ(view->scissorStep(), 0);
}

// A 1-pixel-high row of the lasso line drawn with the active line brush.
class PartViewDashTest : public PartViewLassoTest {
protected:
    // The active brush is shared state, so the one in use is saved here and restored in TearDown.
    void SetUp() override {
        PartViewLassoTest::SetUp();
        previous = WDActiveState::sharedInstance().brush();
    }
    void TearDown() override {
        if (previous) WDActiveState::sharedInstance().selectBrush(previous);
    }
    // Selects a brush of the given type with opacity alpha and weight 4, and draws a horizontal
    // lasso along y = 50 from x = 0 to 200. It returns the alpha of row 50 for x from 20 to 179,
    // leaving 20 points off each end.
    std::vector<uint8_t> rowWithBrush(int32_t type, float alpha) {
        auto brush = WDBrush::create();
        brush->setBrushType(type);
        auto opacity = WDProperty::property();
        opacity->setValue(alpha);
        brush->setAlphaProperty(opacity);
        brush->weight()->setValue(4);
        WDActiveState::sharedInstance().selectBrush(brush);
        view->scissorTouchesBegin();
        view->addScissorNodes({node(0, 50), node(200, 50)});
        auto context = gfx::Context::imageContext({200, 100});
        view->drawRect(*context, {0, 0, 200, 100});
        const auto image = context->makeImage();
        std::vector<uint8_t> alphas;
        for (int x = 20; x < 180; ++x)
            alphas.push_back(image->bitmap().row(50)[x * 4 + 3]);
        return alphas;
    }
    std::shared_ptr<WDBrush> previous;
};

TEST_F(PartViewDashTest, ADashedLineAtFullAlphaIsSolid) {
    // Type 2004 at full alpha leaves no gap in the sampled row. Type 2040 leaves at least one
    // fully transparent pixel.
    const auto dashed = rowWithBrush(2004, 1);
    EXPECT_TRUE(std::all_of(dashed.begin(), dashed.end(), [](uint8_t a) { return a > 0; }));
    const auto plain = rowWithBrush(2040, 1);
    EXPECT_TRUE(std::any_of(plain.begin(), plain.end(), [](uint8_t a) { return a == 0; }));
}

#include "canvas/PartFill.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Screen.h"

TEST(PartViewImagesTest, AFilledShapeEndsAsAGreyImageInTheSharedRecord) {
    // Kind 8, with the drag points divided by the screen scale so that in pixels they sit at (10,
    // 10) and (50, 40) on a 100 × 80 painting.
    auto view = shapeView(8, {0, 0}, {0, 0});
    view->setPaintingSize({100, 80});
    const double k = ui::Screen::main().scale();
    view->setDrawStartPoint({10 / k, 10 / k});
    view->setDrawEndPoint({50 / k, 40 / k});
    view->setImageRect({1, 2, 3, 4});
    view->setImageAngle(0.5);
    // shapeEnd writes the image, kind, rect and angle into the shared PartFill record.
    view->shapeEnd();
    auto& part = PartFill::part();
    ASSERT_TRUE(part.shapeImage());
    EXPECT_EQ(part.partType(), 8);
    EXPECT_EQ(part.rect(), (gfx::Rect{1, 2, 3, 4}));
    EXPECT_EQ(part.angle(), 0.5);
    const auto& grey = part.shapeImage()->bitmap();
    EXPECT_EQ(grey.format(), gfx::PixelFormat::Grey8);
    // (30, 25) lies between the drag points and is filled, while (80, 60) is outside and stays 0.
    EXPECT_GT(grey.row(25)[30], 200);
    EXPECT_EQ(grey.row(60)[80], 0);
    // The record and the run loop are shared between tests. So the record is cleared, and any
    // performs queued for this view are cancelled before the view is released.
    part.setShapeImage(nullptr);
    part.setPartType(0);
    sys::RunLoop::main().cancelPerforms(view.get());
}

TEST(PartViewImagesTest, GreyIconsKeepAlphaOnlyWhenAsked) {
    // Pixel 0 is opaque pure red, and pixel 1 is fully transparent black.
    gfx::Bitmap bitmap(2, 1, gfx::PixelFormat::RGBA8);
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 0, 0};
    std::copy(std::begin(pixels), std::end(pixels), bitmap.data());
    const auto image = gfx::Image::create(std::move(bitmap));
    const auto kept = PartView::getGrayImage(image, true);
    ASSERT_TRUE(kept);
    const uint8_t* p = kept->bitmap().row(0);
    // Red becomes grey 76 in the colour channels, while the alphas 255 and 0 are kept.
    EXPECT_EQ(p[0], 76);
    EXPECT_EQ(p[1], 76);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(p[7], 0);
    // Without alpha the result is a single-channel Grey8 image, and a null image gives null.
    const auto flat = PartView::getGrayImage(image, false);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->format(), gfx::PixelFormat::Grey8);
    EXPECT_EQ(PartView::getGrayImage(nullptr, true), nullptr);
}
