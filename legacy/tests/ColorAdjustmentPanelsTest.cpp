// The floating hue/saturation and colour balance panels over a real canvas:
// showing, dragging and throwing, the remembered position, the bounce,
// previews, Accept and Cancel.

#include "canvas/tests/CanvasTestSupport.h"
#include "legacy/tests/ChangeJournal.h"

#include "base/WDColor.h"
#include "document/ChangeDocument.h"
#include "engine/WDColorBalance.h"
#include "engine/WDHueSaturation.h"
#include "engine/tests/PaintingTestSupport.h"
#include "legacy/WDColorBalanceController.h"
#include "legacy/WDHueSaturationController.h"
#include "legacy/widgets/WDBlockingView.h"
#include "legacy/widgets/WDHueShifter.h"
#include "legacy/widgets/WDModalTitleBar.h"
#include "platform/gfx/Bitmap.h"
#include "platform/sys/UndoManager.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/CutLabels.h"
#include "platform/ui/Label.h"
#include "screens/ColorValueEvents.h"
#include "screens/WDColorSlider.h"

#include <cmath>
#include <thread>

namespace {

// The solid RGBA the layer is filled with. Later checks compare its red 200 against the preview.
constexpr std::array<uint8_t, 4> kLayerColour = {200, 100, 50, 255};

class ColorAdjustmentPanelsTest : public canvastest::CanvasHostTest {
protected:
    // Stored positions are forgotten first, so a first showing centres instead of reusing a place
    // left by another test.
    void SetUp() override {
        CanvasHostTest::SetUp();
        forgetPositions();
        layer = painting->activeLayer();
        ASSERT_TRUE(layer->setImageData(
            std::make_shared<const sys::Data>(painttest::solid(512, 512, kLayerColour))));
        // The undo steps that setting the image may have left are cleared, so tests can expect an
        // undo count of 0 or 1 from the panels alone.
        painting->undoManager()->removeAllActions();
        // Pending main-loop work runs before the journal exists, so whatever it posts is not
        // counted among the recorded changes.
        host->runUntilIdle();
        journal = std::make_unique<legacytest::ChangeJournal>(painting);
        hue = std::make_shared<WDHueSaturationController>();
        hue->setPainting(painting);
        balance = std::make_shared<WDColorBalanceController>();
        balance->setPainting(painting);
    }
    void TearDown() override {
        forgetPositions();
        // The journal goes first. Its destructor waits for undo fragments still being written
        // while the painting and host remain.
        journal.reset();
        hue.reset();
        balance.reset();
        layer.reset();
        CanvasHostTest::TearDown();
    }
    static void forgetPositions() {
        auto& defaults = sys::UserDefaults::standard();
        // Each panel keeps its position under its own defaults key.
        defaults.removeObjectForKey("hue/saturation");
        defaults.removeObjectForKey("color balance");
    }

    gfx::Point origin(WDColorAdjustmentController& panel) { return panel.view()->frame().origin; }
    // The middle of the title bar, where the drag handle lies.
    gfx::Point handle(WDColorAdjustmentController& panel) {
        // The bar's frame is relative to the panel, so the panel's origin is added to place the
        // handle in the panel's superview.
        const gfx::Rect bar = panel.navBar_->frame();
        return origin(panel) + gfx::Point{bar.midX(), bar.midY()};
    }
    // A drag at a steady speed (points per second) over a distance, released
    // without pausing. The panel's centre stays on whole points, so drags
    // here move whole points per step.
    void fling(gfx::Point from, gfx::Point by, double speed) {
        const int steps = 8;
        // Per-step time comes from distance over speed. For example, 128 points at 1000 points per
        // second take 0.128 s, which is 0.016 s for each of 8 steps of 16 points. Release comes
        // with no pause, so the release speed is the drag speed.
        const double step = by.length() / speed / steps;
        touch(1, ui::TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            host->advance(step);
            touch(1, ui::TouchPhase::Moved, from + by * (double(i) / steps));
        }
        touch(1, ui::TouchPhase::Ended, from + by);
        host->runUntilIdle();
    }
    // A control moved to a value, as its touches would report it.
    static void move(ui::Control& control) {
        // Sending drag-inside and then touch-up-inside stands in for a touch moving the control
        // and lifting.
        control.sendActionsForControlEvents(ui::ControlEventTouchDragInside);
        control.sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    }
    static void slide(WDColorSlider& slider, std::shared_ptr<WDColor> colour) {
        slider.setColor(std::move(colour));
        move(slider);
    }
    std::array<int, 4> framePixel(gfx::Point p) {
        auto frame = host->renderFrame();
        EXPECT_TRUE(frame);
        // Without a frame, an all-zero pixel is returned and the failure is already recorded.
        if (!frame) return {};
        const auto& bitmap = (*frame)->bitmap();
        // Scale maps canvas points to frame pixels. A bitmap twice the canvas width samples at
        // twice the point coordinates.
        const double scale = double(bitmap.width()) / canvas->bounds().width();
        const uint8_t* px = bitmap.pixel(int(p.x * scale), int(p.y * scale));
        return {px[0], px[1], px[2], px[3]};
    }

    std::shared_ptr<WDLayer> layer;
    std::unique_ptr<legacytest::ChangeJournal> journal;
    std::shared_ptr<WDHueSaturationController> hue;
    std::shared_ptr<WDColorBalanceController> balance;
};

TEST_F(ColorAdjustmentPanelsTest, FirstShowingIsCentredModalAndHidesTheInterface) {
    hue->runModalOverView(canvas);
    host->runUntilIdle();
    const gfx::Size size = hue->view()->frame().size;
    // Centring floors each coordinate so the origin sits on whole points.
    EXPECT_EQ(origin(*hue),
              (gfx::Point{std::floor(512 - size.width / 2), std::floor(384 - size.height / 2)}));
    EXPECT_EQ(hue->view()->superview(), canvas->superview());
    ASSERT_TRUE(hue->blockingView());
    EXPECT_EQ(hue->blockingView()->superview(), app->window);
    EXPECT_TRUE(canvas->gesturesDisabled());
    // Showing is expected to hide the interface once and make no other call.
    EXPECT_EQ(controller->calls, std::vector<std::string>{"hideInterface"});
    EXPECT_EQ(hue->hueLabel_->text(), "0");
    EXPECT_EQ(hue->saturationLabel_->text(), "0");
    // A slider at 0.5 is neutral, matching the "0" labels.
    EXPECT_FLOAT_EQ(hue->saturationSlider_->floatValue(), 0.5f);
    EXPECT_FLOAT_EQ(hue->brightnessSlider_->floatValue(), 0.5f);

    hue->cancel();
    EXPECT_FALSE(hue->blockingView());
    // Cancel unloads the view, so the next showing loads the interface file again.
    EXPECT_FALSE(hue->isViewLoaded()) << "the interface file is loaded again next time";
    EXPECT_FALSE(canvas->gesturesDisabled());
    EXPECT_EQ(controller->count("showInterface"), 1);
}

TEST_F(ColorAdjustmentPanelsTest, TitlesAndLabelsReadWhole) {
    for (WDColorAdjustmentController* panel :
         {static_cast<WDColorAdjustmentController*>(hue.get()),
          static_cast<WDColorAdjustmentController*>(balance.get())}) {
        panel->runModalOverView(canvas);
        host->runUntilIdle();
        panel->view()->layoutIfNeeded();
        std::string cut;
        // Any cut labels are joined with "; ", so a failure message lists each one, while a pass
        // compares equal to the empty string.
        for (const std::string& text : ui::cutLabelTexts(*panel->view()))
            cut += text + "; ";
        EXPECT_EQ(cut, "");
        panel->cancel();
        host->runUntilIdle();
    }
}

TEST_F(ColorAdjustmentPanelsTest, ThrowsMoveByTheSpeedToThePowerOfPointEightyFive) {
    sys::UserDefaults::standard().setString("{600, 300}", "hue/saturation");
    hue->runModalOverView(canvas);
    host->runUntilIdle();
    ASSERT_EQ(origin(*hue), (gfx::Point{600, 300}));

    // 1000 points per second leftwards: the panel follows the finger 128
    // points, then glides |1000|^0.85 ≈ 354.8 further.
    fling(handle(*hue), {-128, 0}, 1000);
    // Worked: 600 − 128 − 354.8 gives about 117.2. The tolerance is 0.6 because the panel rests on
    // whole points.
    EXPECT_NEAR(origin(*hue).x, 600 - 128 - std::pow(1000.0, 0.85), 0.6);
    EXPECT_EQ(origin(*hue).y, 300);
    // Where it rests is remembered.
    auto stored = sys::UserDefaults::standard().stringForKey("hue/saturation");
    ASSERT_TRUE(stored);
    auto point = WDColorAdjustmentController::pointFromString(*stored);
    ASSERT_TRUE(point);
    EXPECT_EQ(*point, origin(*hue));

    // Thrown again it stops 5 points inside the left edge.
    fling(handle(*hue), {-128, 0}, 1000);
    // A second throw would carry the panel to about −366, but it is held 5 points inside the left
    // edge.
    EXPECT_EQ(origin(*hue).x, 5);

    // 300 points per second is no throw: the panel stays where it was let go.
    const gfx::Point before = origin(*hue);
    // At 300 points per second there is no glide. Only the 64 dragged points count.
    fling(handle(*hue), {0, 64}, 300);
    EXPECT_EQ(origin(*hue), before + gfx::Point(0, 64));

    // Dragged half out and let go slowly, it slides back 5 points inside.
    fling(handle(*hue), {0, -400}, 200);
    // Dragged 400 points up from near the top, the panel is let go partly off screen and settles
    // at y = 5.
    EXPECT_EQ(origin(*hue).y, 5);
    hue->cancel();
}

TEST_F(ColorAdjustmentPanelsTest, TheStoredPositionSurvivesARestartAndIsPulledInside) {
    hue->runModalOverView(canvas);
    host->runUntilIdle();
    fling(handle(*hue), {-150, 40}, 200);
    const gfx::Point left = origin(*hue);
    hue->accept();
    // Resetting the defaults stands in for a restart. The next panel must read the position that
    // Accept left stored.
    sys::UserDefaults::resetStandardForTesting();

    auto again = std::make_shared<WDHueSaturationController>();
    again->setPainting(painting);
    again->runModalOverView(canvas);
    host->runUntilIdle();
    EXPECT_EQ(origin(*again), left);
    again->cancel();

    // A position that no longer fits is pulled inside without animation; one
    // that is not two finite numbers counts as absent.
    sys::UserDefaults::standard().setString("{5000, -40}", "color balance");
    balance->runModalOverView(canvas);
    const gfx::Size size = balance->view()->frame().size;
    // No idle run is needed here, because a position that does not fit is pulled inside at once.
    // Here x becomes 1024 − 5 − width, and −40 becomes 5.
    EXPECT_EQ(origin(*balance), (gfx::Point{1024 - 5 - size.width, 5}));
    balance->cancel();
    // NaN, a single number, non-numeric text and trailing text each fall back to the centred
    // origin.
    for (const char* text : {"{nan, 4}", "{4}", "garbage", "{1, 2} tail"}) {
        sys::UserDefaults::standard().setString(text, "color balance");
        balance->runModalOverView(canvas);
        EXPECT_EQ(origin(*balance),
                  (gfx::Point{std::floor(512 - size.width / 2), std::floor(384 - size.height / 2)}))
            << text;
        balance->cancel();
    }
}

TEST_F(ColorAdjustmentPanelsTest, ATapOutsideBouncesThePanelAndTheCanvasDrawsNothing) {
    auto tool = useRecordingTool();
    hue->runModalOverView(canvas);
    host->runUntilIdle();
    const uint64_t draws = canvas->drawCount();
    const auto pixelsBefore = layer->imageData();
    host->tap({100, 100});
    host->runUntilIdle();
    // The bounce runs on the host clock: it is expected at 0.9 right after the tap, 1.1 after 0.1
    // s, and back to identity after another 0.1 s.
    EXPECT_EQ(hue->view()->transform(), gfx::AffineTransform::scale(0.9f, 0.9f));
    host->advance(0.1);
    EXPECT_EQ(hue->view()->transform(), gfx::AffineTransform::scale(1.1f, 1.1f));
    host->advance(0.1);
    EXPECT_EQ(hue->view()->transform(), gfx::AffineTransform());
    host->advance(0.2);
    // The tap never reaches the canvas: the tool gets no calls, the canvas gets no redraw, and the
    // pixels stay unchanged.
    EXPECT_TRUE(tool->calls.empty());
    EXPECT_EQ(canvas->drawCount(), draws);
    EXPECT_EQ(*layer->imageData(), *pixelsBefore);
    EXPECT_TRUE(canvas->gesturesDisabled());
    EXPECT_TRUE(hue->isViewLoaded()) << "a tap outside never closes the panel";
    hue->cancel();
}

TEST_F(ColorAdjustmentPanelsTest, TheTitleBarsMiddleDragsWhileItsButtonsStillWork) {
    hue->runModalOverView(canvas);
    host->runUntilIdle();
    const gfx::Rect bar = hue->navBar_->frame();
    // The Accept button's end of the bar is not covered by the handle.
    // As before a frame.
    app->window->layoutIfNeeded();
    // This point is 30 points in from the bar's right end, where the Accept button sits, outside
    // the drag handle.
    host->tap(origin(*hue) + gfx::Point{bar.maxX() - 30, bar.midY()});
    host->runUntilIdle();
    EXPECT_FALSE(hue->isViewLoaded());
    EXPECT_EQ(journal->recorded, std::vector<std::string>{"WDChangeHueSaturation"});
    // A drag on the middle of the bar moves the panel and presses nothing.
    hue->runModalOverView(canvas);
    app->window->layoutIfNeeded();
    const gfx::Point before = origin(*hue);
    host->drag(handle(*hue), handle(*hue) + gfx::Point{-40, 40}, 40);
    host->runUntilIdle();
    EXPECT_EQ(origin(*hue), before + gfx::Point(-40, 40));
    EXPECT_TRUE(hue->isViewLoaded());
    // After the drag, only the change from the earlier Accept is recorded.
    EXPECT_EQ(journal->recorded.size(), 1u);
    hue->cancel();
}

TEST_F(ColorAdjustmentPanelsTest, HueAndSaturationControlsPreviewAndLabelTheShift) {
    hue->runModalOverView(canvas);
    host->runUntilIdle();
    // The hue shifter dragged past its right end.
    const gfx::Rect shifter =
        hue->hueShifter_->convertRectToView(hue->hueShifter_->bounds(), nullptr);
    // The shifter is dragged 30 points beyond its right end, so the value stops at its end: +180
    // on the label, a shift of 0.5.
    host->drag(shifter.center(), {shifter.maxX() + 30, shifter.midY()});
    host->runUntilIdle();
    EXPECT_EQ(hue->hueLabel_->text(), "+180");
    EXPECT_FLOAT_EQ(hue->hueShift(), 0.5f);
    ASSERT_TRUE(layer->hueSaturation());
    EXPECT_FLOAT_EQ(layer->hueSaturation()->hueShift(), 0.5f);

    struct Case {
        float value;
        const char* label;
        float passed;
    };
    // Each case gives the slider's value, its label and what the layer receives. The label is (v −
    // 0.5) × 200 and the layer gets 2v, so 0.75 gives "+50" and 1.5, 0 gives "−100" and 0, and 0.5
    // gives "0" and 1.
    for (const Case c : {Case{0.75f, "+50", 1.5f}, Case{0, "-100", 0}, Case{0.5f, "0", 1}}) {
        slide(*hue->saturationSlider_, WDColor::colorWithHue(0.5, c.value, 1, 1));
        EXPECT_EQ(hue->saturationLabel_->text(), c.label);
        EXPECT_FLOAT_EQ(layer->hueSaturation()->saturationShift(), c.passed);
        slide(*hue->brightnessSlider_, WDColor::colorWithHue(0, 0, c.value, 1));
        EXPECT_EQ(hue->brightnessLabel_->text(), c.label);
        EXPECT_FLOAT_EQ(layer->hueSaturation()->brightnessShift(), c.passed);
    }
    // −1 is expected to read "−180" and a shift of −0.5, the other end of the shifter's range.
    hue->hueShifter_->setFloatValue(-1);
    move(*hue->hueShifter_);
    EXPECT_EQ(hue->hueLabel_->text(), "-180");
    EXPECT_FLOAT_EQ(layer->hueSaturation()->hueShift(), -0.5f);
    EXPECT_EQ(painting->undoManager()->undoCount(), 0u) << "previews record nothing";
    hue->cancel();
}

TEST_F(ColorAdjustmentPanelsTest, AcceptRecordsOneStepWhosePixelsMatchThePreview) {
    hue->runModalOverView(canvas);
    host->runUntilIdle();
    hue->hueShifter_->setFloatValue(0.5f);
    move(*hue->hueShifter_);
    slide(*hue->saturationSlider_, WDColor::colorWithHue(0.5, 0.3, 1, 1));
    host->runUntilIdle();
    // A sheet point the panel does not cover.
    const gfx::Point onSheet{200, 100};
    // The preview pixel is taken before Accept, so both the rendered frame and the layer's own
    // pixels can be compared against it afterwards within 1.
    const auto preview = framePixel(onSheet);
    EXPECT_NE(preview[0], kLayerColour[0]) << "the preview shows the shift";

    hue->accept();
    host->runUntilIdle();
    EXPECT_EQ(journal->recorded, std::vector<std::string>{"WDChangeHueSaturation"});
    EXPECT_EQ(painting->undoManager()->undoCount(), 1u);
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Hue and Saturation");
    const auto baked = framePixel(onSheet);
    // The screen point is converted to document coordinates to read the layer's 512-pixel-wide
    // data at the same place.
    const gfx::Point doc = canvas->convertPointToDocument(onSheet);
    const auto flattened = painttest::pixelAt(*layer->imageData(), 512, int(doc.x), int(doc.y));
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(baked[i], preview[i], 1) << i;
        EXPECT_NEAR(flattened[i], preview[i], 1) << i;
    }

    // Showing again starts from neutral controls, and Accept untouched still
    // records one change with the layer's adjustment, which is none: it
    // changes no pixel and makes no undo step.
    hue->runModalOverView(canvas);
    EXPECT_EQ(hue->hueLabel_->text(), "0");
    EXPECT_FLOAT_EQ(hue->hueShifter_->floatValue(), 0);
    hue->accept();
    host->runUntilIdle();
    // The untouched Accept adds a second recorded change but no undo step, and the pixels still
    // match the first preview.
    EXPECT_EQ(journal->recorded.size(), 2u);
    EXPECT_EQ(painting->undoManager()->undoCount(), 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(framePixel(onSheet)[i], preview[i], 1) << i;
}

TEST_F(ColorAdjustmentPanelsTest, CancelDropsBothLiveAdjustmentsAndRecordsNothing) {
    balance->runModalOverView(canvas);
    slide(*balance->redSlider_,
          WDColor::cyanColor()->blendedColorWithFraction(0.75f, *WDColor::redColor()));
    EXPECT_EQ(balance->redLabel_->text(), "+50");
    balance->accept();
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Color Balance");
    // The balance step is cleared so the later undo count reflects only the hue panel's cancel.
    painting->undoManager()->removeAllActions();

    // The layer's balance is set directly, so cancelling the hue panel must clear an adjustment it
    // did not make as well as its own preview.
    layer->setColorBalance(WDColorBalance::colorBalanceWithRed(0.4f, 0, 0));
    hue->runModalOverView(canvas);
    hue->hueShifter_->setFloatValue(0.3f);
    move(*hue->hueShifter_);
    ASSERT_TRUE(layer->hueSaturation());
    hue->cancel();
    EXPECT_FALSE(layer->hueSaturation());
    EXPECT_FALSE(layer->colorBalance());
    EXPECT_EQ(painting->undoManager()->undoCount(), 0u);
}

TEST_F(ColorAdjustmentPanelsTest, ColourBalanceSlidersShiftAndTakeTheMeanOff) {
    balance->runModalOverView(canvas);
    EXPECT_EQ(balance->greenLabel_->text(), "0");
    slide(*balance->redSlider_,
          WDColor::cyanColor()->blendedColorWithFraction(0.75f, *WDColor::redColor()));
    slide(*balance->greenSlider_,
          WDColor::magentaColor()->blendedColorWithFraction(0.75f, *WDColor::greenColor()));
    slide(*balance->blueSlider_,
          WDColor::yellowColor()->blendedColorWithFraction(0.75f, *WDColor::blueColor()));
    // Each slider at a 0.75 blend reads a shift of 0.5. The layer then gets each shift minus their
    // mean, (0.5 + 0.5 + 0.5) / 3 = 0.5, which leaves red and blue at about 0.
    EXPECT_FLOAT_EQ(balance->redShift(), 0.5f);
    EXPECT_FLOAT_EQ(balance->greenShift(), 0.5f);
    EXPECT_FLOAT_EQ(balance->blueShift(), 0.5f);
    EXPECT_EQ(balance->blueLabel_->text(), "+50");
    ASSERT_TRUE(layer->colorBalance());
    EXPECT_NEAR(layer->colorBalance()->redShift(), 0, 1e-6);
    EXPECT_NEAR(layer->colorBalance()->blueShift(), 0, 1e-6);
    balance->cancel();
}

TEST(WDColorAdjustmentFormatter, SignedWholeNumbers) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case c :
         {Case{25, "+25"}, Case{-100, "-100"}, Case{0, "0"}, Case{-0.0, "0"}, Case{180, "+180"}})
        EXPECT_EQ(WDColorAdjustmentController::formatter(c.value), c.text) << c.value;
    // A point with a fraction and a negative part must survive a round trip through its string
    // form.
    EXPECT_EQ(WDColorAdjustmentController::pointFromString(
                  WDColorAdjustmentController::stringFromPoint({12.5, -3})),
              (gfx::Point{12.5, -3}));
}

} // namespace
