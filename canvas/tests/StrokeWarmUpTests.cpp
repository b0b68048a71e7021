#include "canvas/tests/CanvasTestSupport.h"

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "engine/SoftwareStamps.h"
#include "engine/WDTexture.h"
#include "platform/sys/RunLoop.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace canvastest {
namespace {

// A soft round brush without dynamics, of its own generator (so its tip is
// made afresh).
std::shared_ptr<WDBrush> roundBrush(float weight, float hardness) {
    auto generator = WDStampGenerator::create<WDRoundGenerator>();
    generator->setSeed(3);
    if (auto property = generator->propertyForKey("hardness")) property->setValue(hardness);
    auto brush = WDBrush::brushWithGenerator(generator);
    brush->weight()->setValue(weight);
    brush->intensity()->setValue(0.8f);
    brush->spacing()->setValue(0.1f);
    brush->weightDynamics()->setValue(0);
    brush->intensityDynamics()->setValue(0);
    return brush;
}

class StrokeWarmUpTest : public BrushToolHostTest {
protected:
    void SetUp() override {
        BrushToolHostTest::SetUp();
        auto& state = WDActiveState::sharedInstance();
        brush = roundBrush(18, 0.6f);
        state.selectBrush(brush);
        state.setPaintColor(WDColor::colorWithRed(0.2f, 0.4f, 0.9f, 1));
        host->runUntilIdle();
    }
    void TearDown() override {
        if (fresh && canvas->painting() == fresh) canvas->setPainting(painting);
        fresh.reset();
        BrushToolHostTest::TearDown();
    }

    // A new one-layer painting put on the canvas as opening puts it, with
    // the processor stamp check undone (as in a fresh process); no turn of
    // the run loop yet.
    void openFreshPainting() {
        if (fresh) canvas->setPainting(painting);
        fresh = WDPainting::create({512, 512});
        auto layer = WDLayer::layer();
        layer->setPainting(fresh);
        fresh->insertLayer(layer, 0);
        fresh->activateLayerAtIndex(0);
        fresh->undoManager()->removeAllActions();
        fresh->makeContextCurrent();
        SoftwareStamps::shared().resetForTesting();
        canvas->setPainting(fresh);
        canvas->scaleDocumentToFit(false);
    }

    // A pencil stroke whose touch-down and first `direct` moves are handed
    // to the application without turning the run loop (as input that comes
    // before any posted work), the rest as the host delivers input.
    void stroke(int direct = 0) {
        const gfx::Point from{150, 200};
        auto at = [&](int i) { return gfx::Point{from.x + 22.0 * i, from.y + 9.0 * i}; };
        auto change = [&](ui::TouchPhase phase, gfx::Point p) {
            return ui::RawTouch{7, phase, p, host->clock().now(), ui::TouchType::Pencil, 1};
        };
        host->application().dispatchTouches({change(ui::TouchPhase::Began, from)});
        for (int i = 1; i <= 16; ++i) {
            host->clock().advance(host::HeadlessHost::kStep);
            if (i <= direct)
                host->application().dispatchTouches({change(ui::TouchPhase::Moved, at(i))});
            else
                host->touches({change(ui::TouchPhase::Moved, at(i))});
        }
        host->clock().advance(host::HeadlessHost::kStep);
        host->touches({change(ui::TouchPhase::Ended, at(16))});
    }

    [[nodiscard]] std::vector<uint8_t> layerPixels() const {
        const auto data = fresh->activeLayer()->imageData();
        return data ? std::vector<uint8_t>(data->begin(), data->end()) : std::vector<uint8_t>{};
    }

    std::shared_ptr<WDBrush> brush;
    std::shared_ptr<WDPainting> fresh;
};

TEST_F(StrokeWarmUpTest, OpeningLeavesTheSetUpToTheTurnsAfterItsFrameAndTheFirstStrokeDoesNone) {
    openFreshPainting();
    // Opening and the frame that shows the painting do none of it.
    EXPECT_FALSE(fresh->isStrokeWarm(brush));
    ASSERT_FALSE(host->compositeFrame());
    EXPECT_FALSE(fresh->isStrokeWarm(brush));
    // Nor the turns that follow at once: it starts a frame's time later.
    host->runUntilIdle();
    EXPECT_FALSE(fresh->isStrokeWarm(brush));
    // Then one piece a turn, so the first turn is not all of it.
    host->clock().advance(host::HeadlessHost::kStep);
    sys::RunLoop::main().runOnce();
    EXPECT_FALSE(fresh->isStrokeWarm(brush));

    host->runUntilIdle();
    ASSERT_TRUE(fresh->isStrokeWarm(brush));
    EXPECT_TRUE(fresh->hasScratchObjects());

    // The first stroke finds everything made: no check, no level read, and
    // the tip texture it draws from is the one made ahead.
    auto& software = SoftwareStamps::shared();
    const std::size_t setUps = software.setUpsRun();
    const std::size_t pieces = software.piecesDrawn();
    const auto tip = fresh->brushTexture(brush);
    ASSERT_TRUE(tip);
    const GLuint tipName = tip->textureName();
    stroke();
    EXPECT_EQ(software.setUpsRun(), setUps);
    EXPECT_EQ(fresh->brushTexture(brush), tip);
    EXPECT_EQ(fresh->brushTexture(brush)->textureName(), tipName);
    const auto pixels = layerPixels();
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b != 0; }));
    // Where GL runs on the processor, the stroke's stamps were drawn there.
    if (software.available()) {
        EXPECT_GT(software.piecesDrawn(), pieces);
    }
}

TEST_F(StrokeWarmUpTest, ChoosingABrushMakesItsSetUpInTheFollowingTurns) {
    openFreshPainting();
    host->advance(host::HeadlessHost::kStep);
    ASSERT_TRUE(fresh->isStrokeWarm(brush));
    const auto other = roundBrush(40, 0.2f);
    WDActiveState::sharedInstance().selectBrush(other);
    host->runUntilIdle();
    EXPECT_FALSE(fresh->isStrokeWarm(other)) << "choosing made nothing at once";
    host->advance(host::HeadlessHost::kStep);
    EXPECT_TRUE(fresh->isStrokeWarm(other));
    // Another painting on the canvas stops a warm-up still under way.
    WDActiveState::sharedInstance().selectBrush(brush);
    canvas->setPainting(painting);
    host->advance(host::HeadlessHost::kStep);
    EXPECT_FALSE(fresh->isStrokeWarm(brush));
}

TEST_F(StrokeWarmUpTest, TheWarmUpWaitsWhileViewsAnimate) {
    auto sliding = std::make_shared<ui::View>(gfx::Rect{0, 0, 40, 40});
    app->window->addSubview(sliding);
    ui::View::animate(0.5, 0, ui::AnimationCurve::EaseInOut, [&] {
        sliding->setFrame({200, 0, 40, 40});
    });
    ASSERT_TRUE(ui::View::hasRunningAnimations());
    openFreshPainting();
    host->advance(host::HeadlessHost::kStep);
    EXPECT_FALSE(fresh->isStrokeWarm(brush)) << "no animation frame waits for the set-up";
    for (int i = 0; i < 40 && ui::View::hasRunningAnimations(); ++i)
        host->advance(host::HeadlessHost::kStep);
    ASSERT_FALSE(ui::View::hasRunningAnimations());
    host->advance(0.1);
    EXPECT_TRUE(fresh->isStrokeWarm(brush));
    sliding->removeFromSuperview();
}

TEST_F(StrokeWarmUpTest, ATouchBeforeTheWarmUpEndsPaintsWhatAWarmedStrokePaints) {
    // The reference: the warm-up done before the touch.
    openFreshPainting();
    ASSERT_FALSE(host->compositeFrame());
    host->advance(host::HeadlessHost::kStep);
    ASSERT_TRUE(fresh->isStrokeWarm(brush));
    stroke();
    const auto warmed = layerPixels();
    ASSERT_FALSE(warmed.empty());

    // The touch lands after 0, 1, ... turns of the warm-up: the stroke
    // makes what is still missing itself, with the warm-up's turns then
    // falling inside the stroke.
    for (const auto& [turns, direct] : std::vector<std::pair<int, int>>{
             {0, 16}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 0}}) {
        SCOPED_TRACE(testing::Message() << turns << " turns, " << direct << " moves before any");
        openFreshPainting();
        ASSERT_FALSE(host->compositeFrame());
        host->clock().advance(host::HeadlessHost::kStep);
        for (int i = 0; i < turns; ++i)
            sys::RunLoop::main().runOnce();
        stroke(direct);
        EXPECT_TRUE(layerPixels() == warmed);
    }
}

} // namespace
} // namespace canvastest
