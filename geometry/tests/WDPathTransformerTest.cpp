/*
 * Tests that a path transformer applies each transform to the path as it stood when the
 * transformer was made, and how its moves add up. Each test builds a transformer from the
 * fixture's 20-by-20 square and checks the anchor points it leaves behind. It also checks that
 * done records exactly one undo step, that cancel records none and restores the path, and that
 * every call still returns once the path has been released.
 */
#include "geometry/WDPathTransformer.h"
#include "document/CodedClasses.h"
#include "document/WDPathFragment.h"
#include "geometry/WDPath.h"
#include "geometry/tests/FakePenPathOwner.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Collects the anchor points in the path's node order, so the expected vectors list the corners in
// that order.
std::vector<gfx::Point> anchorsOf(WDPath& path) {
    std::vector<gfx::Point> anchors;
    for (const auto& node : *path.nodes())
        anchors.push_back(node->anchorPoint()->CGPoint());
    return anchors;
}

class WDPathTransformerTest : public ::testing::Test {
protected:
    // The coded classes are registered before the path is built. The rect {10, 10, 20, 20} gives
    // corners from 10 to 30 on both axes.
    void SetUp() override {
        registerCodedClasses();
        owner = FakePenPathOwner::create();
        path = WDPath::pathWithRect({10, 10, 20, 20});
        path->setPainting(owner);
    }
    // Pending fragment writes finish before the owner's turn ends, so no write outlives the test.
    void TearDown() override {
        WDPathFragment::waitForWrites();
        owner->endTurn();
    }

    std::shared_ptr<FakePenPathOwner> owner;
    std::shared_ptr<WDPath> path;
};

// The rotation is not kept: the scale by 2 works on the untouched square, and 10 and 30 become 20
// and 60.
TEST_F(WDPathTransformerTest, EachTransformStartsFromTheSnapshot) {
    auto transformer = WDPathTransformer::transformerForPath(path);
    transformer->transformOnlySelected(gfx::AffineTransform::rotation(std::numbers::pi / 3), true);
    transformer->transformOnlySelected(gfx::AffineTransform::scale(2, 2), true);
    EXPECT_EQ(anchorsOf(*path), (std::vector<gfx::Point>{{20, 20}, {60, 20}, {60, 60}, {20, 60}}));

    // Two unit moves add up on top of the scaled square, taking the first anchor from x 20 to 22.
    transformer->moveWithVector({1, 0}, false);
    transformer->moveWithVector({1, 0}, false);
    EXPECT_EQ(anchorsOf(*path).front(), (gfx::Point{22, 20}));
    // The test expects beginTransform to return a transform whose six entries are all zero after
    // this sequence.
    EXPECT_EQ(transformer->beginTransform(), (gfx::AffineTransform{0, 0, 0, 0, 0, 0}));
}

// Closing a transformer that changed nothing leaves the undo stack empty.
TEST_F(WDPathTransformerTest, DoneIsOneUndoStepAndCancelNone) {
    auto unchanged = WDPathTransformer::transformerForPath(path);
    unchanged->done();
    owner->endTurn();
    EXPECT_FALSE(owner->undo.canUndo());

    auto transformer = WDPathTransformer::transformerForPath(path);
    transformer->transformOnlySelected(gfx::AffineTransform::translation(5, 0), false);
    // The second translation replaces the first rather than adding to it: the anchor ends at 10 +
    // 7 = 17, not 22.
    transformer->transformOnlySelected(gfx::AffineTransform::translation(7, 0), false);
    transformer->done();
    owner->endTurn();
    EXPECT_EQ(anchorsOf(*path).front(), (gfx::Point{17, 10}));
    EXPECT_EQ(owner->undo.undoCount(), 1u);
    owner->undo.undo();
    EXPECT_EQ(anchorsOf(*path).front(), (gfx::Point{10, 10}));
    EXPECT_FALSE(owner->undo.canUndo());

    // The scale by 3 is undone by cancel, so the anchor stays at 10 and nothing is recorded.
    auto cancelled = WDPathTransformer::transformerForPath(path);
    cancelled->transformOnlySelected(gfx::AffineTransform::scale(3, 3), false);
    cancelled->cancel();
    owner->endTurn();
    EXPECT_EQ(anchorsOf(*path).front(), (gfx::Point{10, 10}));
    EXPECT_EQ(owner->undo.undoCount(), 0u);
}

TEST_F(WDPathTransformerTest, AReleasedPathIsLeftAlone) {
    auto transformer = WDPathTransformer::transformerForPath(path);
    // Releasing the fixture's pointer leaves the transformer with no path. Every later call must
    // then return without effect, and path() must report null.
    path.reset();
    transformer->transformOnlySelected(gfx::AffineTransform::scale(2, 2), false);
    transformer->moveWithVector({1, 1}, false);
    transformer->done();
    transformer->cancel();
    EXPECT_EQ(transformer->path(), nullptr);
}

} // namespace
