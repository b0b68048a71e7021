/*
 * Checks block-based view animation. Changes made inside an animation block set the model value at
 * once. The presented value moves from what was shown to the target over the duration on the test
 * clock. The completion then runs once, with whether the animation reached its end. Each test
 * advances the loop fixture's clock and reads presented values at chosen times. The cases cover
 * delay and curves, replacing a running animation, setting a property twice, removal,
 * performWithoutAnimation, changes outside blocks, autoreverse with repeat, and the curve
 * functions themselves.
 */
#include "platform/ui/View.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

class ViewAnimationTest : public testing::LoopFixture {};

TEST_F(ViewAnimationTest, ModelChangesAtOnceAndCompletionRunsOnceAtTheEnd) {
    // Three views are animated in one block and share a single completion.
    std::vector<ViewPtr> views = {View::create(), View::create(), View::create()};
    int completions = 0;
    bool finishedFlag = false;
    View::animate(
        0.2, 0, AnimationCurve::Linear,
        [&] {
            for (auto& v : views)
                v->setAlpha(0);
        },
        [&](bool finished) {
            ++completions;
            finishedFlag = finished;
        });
    for (auto& v : views) {
        EXPECT_EQ(v->alpha(), 0);
        EXPECT_EQ(v->presentedAlpha(), 1);
    }
    EXPECT_TRUE(View::hasRunningAnimations());
    // The animation is linear over 0.2 s, so at 0.1 s alpha is half way from 1 to 0: 0.5.
    advance(0.1);
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(views[1]->presentedAlpha(), 0.5, 1e-9);
    // At 0.2 s the completion runs once, reporting that the animation finished.
    advance(0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finishedFlag);
    EXPECT_EQ(views[2]->presentedAlpha(), 0);
    EXPECT_FALSE(View::hasRunningAnimations());
    // Further time does not call it again.
    advance(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(ViewAnimationTest, DelayCurvesAndFrames) {
    auto v = View::create({0, 0, 10, 10});
    // A 0.5 s delay is followed by 1 s of ease-in, from 0,0,10,10 to 100,0,30,10.
    View::animate(1, 0.5, AnimationCurve::EaseIn, [&] { v->setFrame({100, 0, 30, 10}); });
    EXPECT_EQ(v->frame(), gfx::Rect(100, 0, 30, 10));
    advance(0.4);
    EXPECT_EQ(v->presentedFrame(), gfx::Rect(0, 0, 10, 10)); // still in the delay
    advance(0.6);                                            // half way through the motion
    const double eased = curveProgress(AnimationCurve::EaseIn, 0.5);
    EXPECT_LT(eased, 0.5);
    // minX moves from 0 to 100 and width from 10 to 30, both scaled by the eased progress.
    EXPECT_NEAR(v->presentedFrame().minX(), 100 * eased, 1e-6);
    EXPECT_NEAR(v->presentedFrame().width(), 10 + 20 * eased, 1e-6);
    // At 1.5 s (delay plus duration) the presented frame equals the model.
    advance(0.5);
    EXPECT_EQ(v->presentedFrame(), v->frame());
}

TEST_F(ViewAnimationTest, NewAnimationStartsFromThePresentedValue) {
    auto v = View::create();
    std::vector<bool> results;
    View::animate(
        1, 0, AnimationCurve::Linear,
        [&] {
            v->setCenter({100, 0});
        },
        [&](bool f) { results.push_back(f); });
    // Centre x runs linearly towards 100 and is at 50 half way through.
    advance(0.5);
    View::animate(
        1, 0, AnimationCurve::Linear,
        [&] {
            v->setCenter({0, 0});
        },
        [&](bool f) { results.push_back(f); });
    // The new animation starts from the presented 50 rather than the model's 100. Half of its 1 s
    // later, 50 falls to 25.
    EXPECT_NEAR(v->presentedCenter().x, 50, 1e-9);
    advance(0.5);
    EXPECT_NEAR(v->presentedCenter().x, 25, 1e-9);
    // The replaced animation completed unfinished; the new one finishes.
    EXPECT_EQ(results, std::vector<bool>{false});
    advance(0.5);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(ViewAnimationTest, SettingAPropertyTwiceInOneBlockStillFinishes) {
    auto v = View::create({0, 0, 10, 10});
    std::vector<bool> results;
    View::animate(
        1, 0, AnimationCurve::Linear,
        [&] {
            v->setCenter({100, 0});
            v->setCenter({200, 0});
        },
        [&](bool f) { results.push_back(f); });
    // Both sets leave a single animation from (5, 5) whose target is the second value.
    EXPECT_EQ(v->presentedCenter(), gfx::Point(5, 5)); // from where it was shown
    advance(0.5);
    // At half time: 5 + (200 - 5) × 0.5 = 102.5.
    EXPECT_NEAR(v->presentedCenter().x, 102.5, 1e-9);
    EXPECT_TRUE(results.empty());
    advance(0.5);
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(ViewAnimationTest, RemovingAnimationsCompletesUnfinished) {
    auto v = View::create();
    std::optional<bool> result;
    View::animate(
        1, 0, AnimationCurve::EaseOut,
        [&] {
            v->setBackgroundColour(Colour{1, 0, 0, 1});
            v->setTransform(gfx::AffineTransform::scale(2, 2));
        },
        [&](bool f) { result = f; });
    advance(0.3);
    // Removing the animation jumps the presented values to the model, and the completion is left
    // for the loop.
    v->removeAllAnimations();
    EXPECT_FALSE(v->isAnimating());
    EXPECT_EQ(v->presentedTransform(), gfx::AffineTransform::scale(2, 2));
    // advance(0) runs the loop without moving time, delivering the completion with false.
    advance(0);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
}

TEST_F(ViewAnimationTest, WithoutAnimationAndOutsideBlocksChangesJump) {
    auto v = View::create();
    int completions = 0;
    View::animate(
        1, 0, AnimationCurve::Linear,
        [&] {
            // Inside performWithoutAnimation animations are switched off, so the change is shown
            // at once even within the outer block.
            View::performWithoutAnimation([&] {
                EXPECT_FALSE(View::areAnimationsEnabled());
                v->setAlpha(0.5);
            });
        },
        [&](bool) { ++completions; });
    EXPECT_EQ(v->presentedAlpha(), 0.5);
    EXPECT_FALSE(v->isAnimating());
    advance(0); // a block that animated nothing still completes
    EXPECT_EQ(completions, 1);

    // This animation is the one that the later outside set interrupts on screen.
    View::animate(1, 0, AnimationCurve::Linear, [&] { v->setAlpha(1); });
    advance(0.2);
    v->setAlpha(0.25); // set outside any block: shown at once
    EXPECT_EQ(v->presentedAlpha(), 0.25);
}

TEST_F(ViewAnimationTest, AutoreverseAndRepeat) {
    auto v = View::create();
    AnimationOptions options;
    options.curve = AnimationCurve::Linear;
    options.autoreverse = true;
    options.repeatCount = 2;
    int completions = 0;
    // With autoreverse, each cycle runs 1 s forward and 1 s back, twice. Alpha reads 0.5, 0, 0.5
    // and 1 over the first 2 s, then 0 at 3 s, and the completion comes at 4 s.
    View::animateWithOptions(
        1, 0, options, [&] { v->setAlpha(0); }, [&](bool) { ++completions; });
    advance(0.5);
    EXPECT_NEAR(v->presentedAlpha(), 0.5, 1e-9);
    advance(0.5);
    EXPECT_NEAR(v->presentedAlpha(), 0, 1e-9);
    advance(0.5);
    EXPECT_NEAR(v->presentedAlpha(), 0.5, 1e-9); // coming back
    advance(0.5);
    EXPECT_NEAR(v->presentedAlpha(), 1, 1e-9);
    advance(1.0);
    EXPECT_NEAR(v->presentedAlpha(), 0, 1e-9); // second cycle
    EXPECT_EQ(completions, 0);
    advance(1.0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(v->presentedAlpha(), 0); // ends on the model value
}

TEST(AnimationCurveTest, EndsAndShapes) {
    for (auto c : {AnimationCurve::Linear, AnimationCurve::EaseIn, AnimationCurve::EaseOut,
                   AnimationCurve::EaseInOut}) {
        // Every curve starts exactly at 0 and ends exactly at 1.
        EXPECT_EQ(curveProgress(c, 0), 0);
        EXPECT_EQ(curveProgress(c, 1), 1);
    }
    // Ease-in lags behind linear early on, ease-out leads it, and ease-in-out is symmetric about
    // the middle.
    EXPECT_LT(curveProgress(AnimationCurve::EaseIn, 0.25), 0.25);
    EXPECT_GT(curveProgress(AnimationCurve::EaseOut, 0.25), 0.25);
    EXPECT_NEAR(curveProgress(AnimationCurve::EaseInOut, 0.5), 0.5, 1e-9);
}

} // namespace
} // namespace ui
