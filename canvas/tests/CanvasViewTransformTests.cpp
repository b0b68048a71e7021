/*
 * Checks CanvasViewTransform's standalone helpers against fixed numbers: zoom limits for a screen
 * and painting, the fit scale, the document-to-view mapping and its inverse, rounding of the built
 * translation, the eased step fractions, the shortest rotation back to upright, and clamping of
 * zoom factors. Each test builds its inputs directly, with no canvas or host.
 */
#include "canvas/CanvasViewTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ZoomCase {
    gfx::Size painting;
    float minimum;
    float maximum;
};

TEST(CanvasViewTransform, ZoomLimitsOnAPadAtScaleTwo) {
    const gfx::Size screen{1024, 768};
    // For the 512 square painting the minimum is 0.25 × 1536 / 512 = 0.75 and the maximum 48; the
    // 4096 square and the 2048 × 1536 paintings keep the maximum at 24.
    for (const ZoomCase& c :
         {ZoomCase{{4096, 4096}, 0.09375f, 24}, ZoomCase{{512, 512}, 0.25f * 1536 / 512, 48},
          ZoomCase{{2048, 1536}, 0.25f, 24},
          ZoomCase{{767, 2000}, float(1536 * 0.25 / 2000), 48}}) {
        EXPECT_FLOAT_EQ(CanvasViewTransform::minimumZoom(screen, 2, c.painting), c.minimum)
            << c.painting.width;
        EXPECT_EQ(CanvasViewTransform::maximumZoom(screen, c.painting), c.maximum)
            << c.painting.width;
    }
    // With no painting the limits fall back to 0.25 and 24.
    EXPECT_EQ(CanvasViewTransform::minimumZoom(screen, 2, std::nullopt), 0.25f);
    EXPECT_EQ(CanvasViewTransform::maximumZoom(screen, std::nullopt), 24);
}

TEST(CanvasViewTransform, FitsByWidthOnlyWhenWiderInAspect) {
    // View 1024 × 768 points at scale 2: 2048 × 1536 pixels.
    EXPECT_FLOAT_EQ(CanvasViewTransform::fitScale({1024, 768}, 2, {4096, 1024}), 0.5f);
    // Equal aspect fits by height.
    EXPECT_FLOAT_EQ(CanvasViewTransform::fitScale({1024, 768}, 2, {1024, 768}), 2.0f);
    // The portrait 500 × 1000 painting fits by height: 1536 / 1000 = 1.536; the wide 4096 × 1024
    // one above fits by width, 2048 / 4096 = 0.5, and the equal-aspect case gives 1536 / 768 = 2.
    EXPECT_FLOAT_EQ(CanvasViewTransform::fitScale({1024, 768}, 2, {500, 1000}), 1.536f);
}

TEST(CanvasViewTransform, DocumentYRunsDownTheScreen) {
    CanvasViewTransform t;
    t.scale = 1;
    t.userSpacePivot = {50, 50};
    t.deviceSpacePivot = {100, 100};
    // At scale 1 and screen scale 2, one document unit is half a view point, so a step of (1, 1)
    // moves the view point by (0.5, 0.5).
    t.rebuild(2);
    const double height = 200;
    const gfx::Point centre = t.viewFromDocument({50, 50}, height);
    const gfx::Point moved = t.viewFromDocument({51, 51}, height);
    EXPECT_DOUBLE_EQ(moved.x - centre.x, 0.5);
    EXPECT_DOUBLE_EQ(moved.y - centre.y, 0.5);
    // Document (0, 0) is the sheet's top-left corner.
    const gfx::Point origin = t.viewFromDocument({0, 0}, height);
    const gfx::Point far = t.viewFromDocument({100, 100}, height);
    EXPECT_LT(origin.x, far.x);
    EXPECT_LT(origin.y, far.y);
    // documentFromView undoes viewFromDocument to within floating-point rounding.
    const gfx::Point back = t.documentFromView(moved, height);
    EXPECT_NEAR(back.x, 51, 1e-9);
    EXPECT_NEAR(back.y, 51, 1e-9);
}

TEST(CanvasViewTransform, TranslationRoundsToWholePointsHalvesAwayFromZero) {
    CanvasViewTransform t;
    t.scale = 1;
    // 10.5 rounds to 11 and −3.5 to −4; in the second build 10.25 rounds to 10 and 3.75 to 4.
    t.deviceSpacePivot = {10.5, -3.5};
    t.rebuild(1);
    EXPECT_EQ(t.canvasTransform.tx, 11);
    EXPECT_EQ(t.canvasTransform.ty, -4);
    t.deviceSpacePivot = {10.25, 3.75};
    t.rebuild(1);
    EXPECT_EQ(t.canvasTransform.tx, 10);
    EXPECT_EQ(t.canvasTransform.ty, 4);
}

TEST(CanvasViewTransform, EasedStepsAreNineRisingFractions) {
    const auto steps = CanvasViewTransform::easedSteps();
    ASSERT_EQ(steps.size(), 9u);
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GT(steps[i], steps[i - 1]);
    EXPECT_GT(steps.front(), 0);
    EXPECT_LT(steps.back(), 1);
}

TEST(CanvasViewTransform, StraighteningRunsToTheNearestWayBack) {
    // From 1 radian the delta is −1, straight back to 0; from 4 it is 2π − 4 ≈ 2.28, shorter than
    // turning back 4.
    EXPECT_FLOAT_EQ(CanvasViewTransform::straighteningDelta(1), -1);
    // From 4 radians forward to 2π, not back through π.
    EXPECT_FLOAT_EQ(4 + CanvasViewTransform::straighteningDelta(4), float(2 * M_PI));
    EXPECT_EQ(CanvasViewTransform::straighteningDelta(0), 0);
}

TEST(CanvasViewTransform, FactorsClampOntoTheLimitsExactly) {
    // The returned factor times the current scale 2 lands exactly on 24 or on 0.25; 1.5 gives 3,
    // inside the limits, so it passes through unchanged.
    EXPECT_EQ(2.0f * CanvasViewTransform::clampFactor(100, 2, 0.25f, 24), 24);
    EXPECT_EQ(2.0f * CanvasViewTransform::clampFactor(0.001, 2, 0.25f, 24), 0.25f);
    EXPECT_EQ(CanvasViewTransform::clampFactor(1.5, 2, 0.25f, 24), 1.5);
}

TEST(CanvasViewTransform, EqualPointsHaveNoViewLength) {
    CanvasViewTransform t;
    t.scale = 3;
    t.rebuild(2);
    EXPECT_EQ(t.viewLength({4, 5}, {4, 5}), 0);
    // At scale 3 and screen scale 2, a document distance of 2 spans 3 view units.
    EXPECT_FLOAT_EQ(t.viewLength({0, 0}, {2, 0}), 3);
}

} // namespace
