// The full transform overlay and the placement modes on a headless canvas.

#include "canvas/tests/CanvasTestSupport.h"

#include "base/WDColor.h"
#include "canvas/WDFullTransformerOverlay.h"
#include "canvas/WDTransformOverlay.h"
#include "engine/TextureSize.h"
#include "engine/WDPaintingChanges.h"
#include "engine/WDTexture.h"
#include "engine/tests/PaintingTestSupport.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Text.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace canvastest {
namespace {

using painttest::pixelAt;

constexpr double kPi = std::numbers::pi;

// Compares the six coefficients one by one within eps, since the expected transforms are built in
// double from angles and factors the overlay holds as float, so exact equality would fail.
void expectNear(const gfx::AffineTransform& a, const gfx::AffineTransform& b, double eps = 1e-4) {
    EXPECT_NEAR(a.a, b.a, eps);
    EXPECT_NEAR(a.b, b.b, eps);
    EXPECT_NEAR(a.c, b.c, eps);
    EXPECT_NEAR(a.d, b.d, eps);
    EXPECT_NEAR(a.tx, b.tx, eps);
    EXPECT_NEAR(a.ty, b.ty, eps);
}

// Wraps t between a translation by -g and one by +g, the form the overlay's turns and scales take
// about a pivot at document point g; with g at the origin it is t itself.
gfx::AffineTransform about(gfx::Point g, const gfx::AffineTransform& t) {
    return gfx::AffineTransform::translation(-g.x, -g.y)
        .concat(t)
        .concat(gfx::AffineTransform::translation(g.x, g.y));
}

// Fills an RGBA8 bitmap with one colour; a pixel's four bytes start at row(y) + 4x.
gfx::ImagePtr solidImage(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    gfx::Bitmap bitmap(w, h, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = bitmap.row(y) + x * 4;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
    return gfx::Image::create(std::move(bitmap));
}

// Uses the painting, canvas, host and controller made by CanvasHostTest; events counts
// value-changed posts from the overlay under test.
class TransformOverlayTest : public CanvasHostTest {
protected:
    // The layer mode on the one layer, with its change events counted.
    std::shared_ptr<WDFullTransformerOverlay> beginLayerMode() {
        // Layer 0 has to be chosen before the mode begins; the guard test shows that indexes -1
        // and 1 give no overlay.
        painting->setTransformLayerIndex(0);
        canvas->beginLayerTransformation();
        auto overlay = canvas->fullTransformOverlay();
        // The overlay is null when the mode could not begin, so the counter is attached only to a
        // real one and callers assert on the result.
        if (overlay)
            overlay->addTarget(
                "count", [this](ui::Control&, const ui::Event*) { ++events; },
                ui::ControlEventValueChanged);
        // Runs the work queued by starting the mode, so each test starts from a settled overlay.
        host->runUntilIdle();
        return overlay;
    }
    int events = 0;
};

TEST_F(TransformOverlayTest, SeveralChangesInOneTurnSendOneEvent) {
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    events = 0;
    // Three results in the same turn; the assertions that follow require them to reach observers
    // as a single value-changed event, sent only once the host runs idle.
    for (int i = 0; i < 3; ++i)
        overlay->placeAdjustWithResult({0, 3, 1});
    EXPECT_EQ(events, 0);
    host->runUntilIdle();
    EXPECT_EQ(events, 1);
    // The canvas follows: the layer is shown moved.
    EXPECT_EQ(painting->layers()[0]->transform(), overlay->viewTransform());
    EXPECT_FALSE(overlay->viewTransform().isIdentity());
}

TEST_F(TransformOverlayTest, DoubleTapsTurnAndLongPressesScaleAboutThePivot) {
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    // The pivot is read in view coordinates and taken to the document, where the layer's transform
    // lives, before the expected turns are built.
    const gfx::Point g = canvas->convertPointToDocument(overlay->viewPivot());
    overlay->placeAdjustWithResult({0, 5, 90});
    expectNear(overlay->viewTransform(), about(g, gfx::AffineTransform::rotation(-kPi / 2)));
    // Starting from the quarter turn one way, these two results must leave a quarter turn the
    // other way about the same pivot.
    overlay->placeAdjustWithResult({0, 6, 90});
    overlay->placeAdjustWithResult({0, 6, 90});
    expectNear(overlay->viewTransform(), about(g, gfx::AffineTransform::rotation(kPi / 2)));
    overlay->resetViewTransform();

    // A still long press shrinks to 0.9; one that moved 21 points does nothing.
    overlay->longPress(ui::GestureState::Began, {300, 300}, 7);
    overlay->longPress(ui::GestureState::Changed, {321, 300}, 7);
    overlay->longPress(ui::GestureState::Ended, {321, 300}, 7);
    EXPECT_TRUE(overlay->viewTransform().isIdentity());
    // Ten points of travel, unlike 21, still counts as a still press, so this one shrinks by 0.9
    // about the pivot.
    overlay->longPress(ui::GestureState::Began, {300, 300}, 7);
    overlay->longPress(ui::GestureState::Changed, {310, 300}, 7);
    overlay->longPress(ui::GestureState::Ended, {310, 300}, 7);
    expectNear(overlay->viewTransform(), about(g, gfx::AffineTransform::scale(0.9, 0.9)));
}

TEST_F(TransformOverlayTest, AOneFingerDoubleTapOnTheScreenTurnsTheObject) {
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    const gfx::Point g = canvas->convertPointToDocument(overlay->viewPivot());
    // Two taps at the same screen point make the double tap; the turn is checked only after the
    // host has run idle.
    host->tap({200, 300});
    host->tap({200, 300});
    host->runUntilIdle();
    expectNear(overlay->viewTransform(), about(g, gfx::AffineTransform::rotation(-kPi / 2)));
}

TEST_F(TransformOverlayTest, HeldStepsApplyEveryThirdFromTheBeginTransform) {
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    // A begin result and two held results leave the object untouched. The third held result, value
    // 3, scales it by 1 + float(0.03) = 1.03 about the pivot, measured from the transform at the
    // begin.
    overlay->placeAdjustWithResult({1, 8, 0});
    overlay->placeAdjustWithResult({2, 8, 1});
    overlay->placeAdjustWithResult({2, 8, 2});
    EXPECT_TRUE(overlay->viewTransform().isIdentity());
    overlay->placeAdjustWithResult({2, 8, 3});
    const gfx::Point g = canvas->convertPointToDocument(overlay->viewPivot());
    const double f = double(float(3 * 0.01));
    expectNear(overlay->viewTransform(), about(g, gfx::AffineTransform::scale(1 + f, 1 + f)));
    EXPECT_EQ(overlay->updateCount(), 3);
}

TEST_F(TransformOverlayTest, SmallStepTurnAndScaleHelpersMoveTheObjectOnce) {
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    // cleanAngle snaps to the nearest quarter turn when within a degree of it: 90.6° gives exactly
    // float(π/2) and -0.4° gives 0. 0.5 radians, about 28.6°, is far from every quarter turn and
    // stays.
    EXPECT_EQ(WDFullTransformerOverlay::cleanAngle(float(90.6 * kPi / 180)), float(kPi / 2));
    EXPECT_EQ(WDFullTransformerOverlay::cleanAngle(float(-0.4 * kPi / 180)), 0.0f);
    EXPECT_EQ(WDFullTransformerOverlay::cleanAngle(0.5f), 0.5f);

    // Two screen pixels of the canvas, never under one document pixel.
    const double d = std::max(2 * ui::Screen::main().scale() / canvas->scale(), 1.0);
    // Directions 0 to 3 move left, up, right and down by d. 7 is outside them and moves nothing,
    // yet each call, 7 included, must send exactly one event.
    const std::vector<std::pair<int64_t, gfx::Point>> steps{
        {0, {-d, 0}}, {1, {0, -d}}, {2, {d, 0}}, {3, {0, d}}, {7, {0, 0}}};
    for (const auto& [direction, move] : steps) {
        // Each step starts from the identity, so the expected translation is that step alone.
        overlay->resetViewTransform();
        events = 0;
        overlay->placeStepAdjustment(direction);
        expectNear(overlay->viewTransform(), gfx::AffineTransform::translation(move.x, move.y));
        host->runUntilIdle();
        EXPECT_EQ(events, 1) << direction;
    }

    // The steps above moved the object and the pivot follows it once the host runs, so the host is
    // run after the reset before g is read.
    overlay->resetViewTransform();
    host->runUntilIdle();
    const gfx::Point g = canvas->convertPointToDocument(overlay->viewPivot());
    // true turns by one degree, as a float angle, about the pivot; false then turns back to the
    // identity.
    overlay->placeRotateAdjustment(true);
    expectNear(overlay->viewTransform(),
               about(g, gfx::AffineTransform::rotation(double(float(kPi / 180)))));
    overlay->placeRotateAdjustment(false);
    expectNear(overlay->viewTransform(), gfx::AffineTransform::identity());
    overlay->placeScaleAdjustment(true);
    overlay->placeScaleAdjustment(false);
    // Growing by 1.01f and then shrinking by 0.99f leaves a factor of about 0.9999, not 1, so this
    // pair does not cancel as the turns do.
    const double both = double(1.01f) * double(0.99f);
    expectNear(overlay->viewTransform(), about(g, gfx::AffineTransform::scale(both, both)));
}

TEST_F(TransformOverlayTest, ScalingDownStopsAtTheLastPositiveFactor) {
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    // A begin result, then held results 1 to 120 that shrink by value × 0.01. Values 102 to 120,
    // the multiples of three past 99, would give factors from -0.02 down to -0.2, and the
    // expectation requires that none of them is applied.
    overlay->placeAdjustWithResult({1, 7, 0});
    for (int v = 1; v <= 120; ++v)
        overlay->placeAdjustWithResult({2, 7, double(v)});
    // The last applied result was value 99 (a multiple of three below 100).
    EXPECT_NEAR(overlay->viewTransform().a, 1 - double(float(0.99)), 1e-6);
    EXPECT_GT(overlay->viewTransform().a, 0);
}

TEST_F(TransformOverlayTest, FlippingTwiceAndResetRestore) {
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    overlay->placeAdjustWithResult({0, 3, 5});
    host->runUntilIdle(); // the pivot follows the object
    const auto moved = overlay->viewTransform();
    // One flip must change the transform, and a second must bring back the moved one within float
    // error.
    overlay->flipHorizontally();
    EXPECT_NE(overlay->viewTransform(), moved);
    overlay->flipHorizontally();
    expectNear(overlay->viewTransform(), moved);
    // This result resets the layer mode to the identity; in photo placement, by contrast, reset
    // returns to the fitted place.
    overlay->placeAdjustWithResult({0, 11, 0});
    EXPECT_TRUE(overlay->viewTransform().isIdentity());
}

TEST_F(TransformOverlayTest, LayerModeGuardsAndAnIdentityAcceptRecordsNothing) {
    // -1 is no layer and 1 is past the single layer; neither may open the overlay or hide the
    // interface.
    for (int64_t index : {int64_t(-1), int64_t(1)}) {
        painting->setTransformLayerIndex(index);
        canvas->beginLayerTransformation();
        EXPECT_FALSE(canvas->fullTransformOverlay());
        EXPECT_EQ(controller->count("hideInterface"), 0);
    }
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(controller->count("hideInterface"), 1);
    // Accepting with nothing moved must leave the change count as it was; advance(1) lets the
    // overlay's ending run before the checks.
    const int32_t changes = painting->changeCount();
    overlay->accept();
    host->advance(1);
    EXPECT_EQ(painting->changeCount(), changes);
    EXPECT_FALSE(canvas->fullTransformOverlay());
    EXPECT_EQ(controller->count("showInterface"), 1);
}

TEST_F(TransformOverlayTest, AnAcceptedLayerMoveTransformsItsPixels) {
    auto layer = painting->layers()[0];
    layer->fillRectWithColor({0, 0, 10, 10}, WDColor::colorWithRed(0, 1, 0, 1));
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    // The transform is set to the identity so that the later move is the only one and tx measures
    // it.
    overlay->configViewTransform(gfx::AffineTransform::identity());
    overlay->placeAdjustWithResult({0, 3, 100}); // 100 points at this zoom
    host->runUntilIdle();
    const double moved = canvas->layerTransform().tx;
    // A move over 20 keeps the moved 10-pixel square clear of x = 5: with tx at 25 the square
    // covers 25 to 35, so (5,5) is empty and (30,5) green.
    ASSERT_GT(moved, 20);
    overlay->accept();
    host->advance(1);
    // After accepting, the move is baked into the pixels and the layer's own transform goes back
    // to the identity.
    EXPECT_TRUE(layer->transform().isIdentity());
    const auto bytes = layer->imageData();
    EXPECT_EQ(pixelAt(*bytes, 512, 5, 5)[3], 0);
    EXPECT_EQ(pixelAt(*bytes, 512, int(moved) + 5, 5)[3], 255);
}

TEST_F(TransformOverlayTest, PenPathCancelRestoresAndAcceptUndoesInOneStep) {
    auto pen = WDCompoundPath::create();
    pen->addSubpath(WDPath::pathWithRect({100, 100, 50, 50}));
    painting->addPenPath(pen, false);
    painting->setActivePenPath(pen);
    const gfx::Rect before = pen->controlBounds();
    canvas->beginPenPathTransformation();
    auto overlay = canvas->fullTransformOverlay();
    ASSERT_TRUE(overlay);
    overlay->placeAdjustWithResult({0, 3, 50});
    host->runUntilIdle();
    EXPECT_NE(pen->controlBounds(), before);
    overlay->cancel();
    host->advance(1);
    EXPECT_EQ(pen->controlBounds(), before);

    // The undo stack is emptied so that the single undo below can only undo the accepted
    // transform.
    painting->undoManager()->removeAllActions();
    canvas->beginPenPathTransformation();
    overlay = canvas->fullTransformOverlay();
    overlay->placeAdjustWithResult({0, 8, 50});
    host->runUntilIdle();
    overlay->accept();
    host->advance(1);
    EXPECT_NE(pen->controlBounds(), before);
    // One undo must return the path to its first bounds, so the whole transform is recorded as one
    // step.
    painting->undoManager()->undo();
    host->runUntilIdle();
    EXPECT_EQ(pen->controlBounds(), before);
}

TEST_F(TransformOverlayTest, SliceToolbarOffersSelectionOnlyWithAnArea) {
    canvas->beginScissorCutSlicePlacement();
    auto overlay = canvas->fullTransformOverlay();
    ASSERT_TRUE(overlay);
    overlay->layoutSubviews();
    ASSERT_TRUE(overlay->toolbar());
    std::vector<std::string> titles;
    // Items without a title are left out of the comparison.
    for (const auto& item : overlay->toolbar()->items())
        if (!item->title().empty()) titles.push_back(item->title());
    // Without an active area there is no Selection button.
    EXPECT_EQ(titles, (std::vector<std::string>{"Scale Canvas", "Undo", "Redo", "Paste"}));
    EXPECT_EQ(overlay->navigationItem()->title(), "Place Layer");
    EXPECT_EQ(overlay->tipLabel()->text().rfind("Drag to move", 0), 0u);
    // With no piece to land, Accept only ends the mode and hides the bar.
    overlay->accept();
    EXPECT_FALSE(canvas->layerPlacementMode());
    EXPECT_FALSE(canvas->fullTransformOverlay());
}

TEST_F(TransformOverlayTest, WithAnAreaSelectionTogglesItOffAndOn) {
    WDPaintingChanges::shared().addArea(*painting, 0);
    const auto area = painting->activeArea();
    ASSERT_TRUE(area);
    canvas->beginScissorCutSlicePlacement();
    // The cast reaches removeSelection through the scissor overlay type.
    auto overlay =
        std::dynamic_pointer_cast<WDScissorTransformOverlay>(canvas->fullTransformOverlay());
    ASSERT_TRUE(overlay);
    overlay->layoutSubviews();
    std::vector<std::string> titles;
    for (const auto& item : overlay->toolbar()->items())
        if (!item->title().empty()) titles.push_back(item->title());
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Scale Canvas", "Selection", "Undo", "Redo", "Paste"}));
    // removeSelection toggles: the first call clears the active area and the second puts back the
    // same object.
    overlay->removeSelection();
    EXPECT_FALSE(painting->activeArea());
    overlay->removeSelection();
    EXPECT_EQ(painting->activeArea(), area);
    overlay->cancel();
}

TEST_F(TransformOverlayTest, ScaleCanvasSwitchesGesturesAndRetitles) {
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    overlay->layoutSubviews();
    auto button = overlay->toolbar()->items()[1];
    ASSERT_EQ(button->title(), "Scale Canvas");
    // Using the button both switches the mode and retitles that button.
    overlay->scaleCanvas(*button);
    EXPECT_TRUE(overlay->scaleCanvas());
    EXPECT_EQ(button->title(), "Scale Layer");
    // A canvas pinch zooms the canvas and leaves the object alone.
    const float zoom = canvas->scale();
    overlay->handleCanvasPinch(ui::GestureState::Began, 1);
    // A pinch that reaches 1.5 from its start at 1 multiplies the canvas zoom by 1.5, within 1e-3.
    overlay->handleCanvasPinch(ui::GestureState::Changed, 1.5);
    host->runUntilIdle();
    EXPECT_NEAR(canvas->scale(), zoom * 1.5, 1e-3);
    EXPECT_TRUE(overlay->viewTransform().isIdentity());
    overlay->scaleCanvas(*button);
    EXPECT_EQ(button->title(), "Scale Canvas");
}

TEST_F(TransformOverlayTest, AcceptingATexturePlacementRecordsNothing) {
    auto texture = WDTexture::textureWithPixels(painttest::solid(512, 512, {0, 255, 0, 255}).data(),
                                                {512, 512});
    // A texture placement accepted with no move adds no change to the painting and leaves neither
    // the placement mode nor the texture behind.
    canvas->beginTexturePlacement(texture);
    ASSERT_TRUE(canvas->fullTransformOverlay());
    const int32_t changes = painting->changeCount();
    canvas->fullTransformOverlay()->accept();
    host->advance(1);
    EXPECT_EQ(painting->changeCount(), changes);
    EXPECT_FALSE(canvas->photoPlacementMode());
    EXPECT_FALSE(canvas->photoTexture());
}

TEST_F(TransformOverlayTest, DraggingThePivotKeepsTheFingersOffset) {
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    const gfx::Point begin = overlay->viewPivot();
    // The finger lands 5 right of and 3 below the pivot; moving it to +45, -17 must put the pivot
    // at +40, -20, keeping that offset.
    overlay->panPivot(ui::GestureState::Began, {begin.x + 5, begin.y + 3});
    overlay->panPivot(ui::GestureState::Changed, {begin.x + 45, begin.y - 17});
    EXPECT_EQ(overlay->viewPivot(), (gfx::Point{begin.x + 40, begin.y - 20}));
    // The pivot stays on the same point of the object when it then moves.
    overlay->placeAdjustWithResult({0, 3, 10});
    host->runUntilIdle();
    const gfx::Point moved = overlay->viewPivot();
    // A move along x leaves y alone, so the dragged pivot keeps its y and its x grows past +40.
    EXPECT_NEAR(moved.y, begin.y - 20, 1e-3);
    EXPECT_GT(moved.x, begin.x + 40);
}

TEST_F(TransformOverlayTest, PenPathAndSelectionModesNeedTheirObject) {
    // First with no pen path, then with an empty one, then with no area: each begin lacks its
    // object.
    canvas->beginPenPathTransformation();
    auto empty = WDCompoundPath::create();
    painting->addPenPath(empty, false);
    painting->setActivePenPath(empty);
    canvas->beginPenPathTransformation();
    painting->setActiveArea(nullptr);
    canvas->beginAreaTransformation();
    EXPECT_FALSE(canvas->fullTransformOverlay());
    EXPECT_EQ(controller->count("hideInterface"), 0);
}

// The gesture tip reads over a picture whose colour is close to its text's:
// its light text lies on a dark backing of its own. Measured as the contrast
// ratio of the text to what lies around it, the tip laid over a mid blue.
TEST_F(TransformOverlayTest, TheGestureTipReadsOverABluePicture) {
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    overlay->layoutSubviews();
    const auto drawn = ui::renderToImage(*overlay->tipBacking());
    ASSERT_TRUE(drawn.ok());
    const gfx::Bitmap& tip = (*drawn)->bitmap();
    // Relative luminance of a premultiplied pixel laid over the blue.
    const double blue[3] = {60, 110, 200};
    // Lays the pixel over the blue by adding blue × (255 − alpha)/255 to each premultiplied
    // channel. It then linearizes each channel with the sRGB curve and weights red, green and
    // blue. A fully clear pixel therefore gives the blue itself, about 0.16, above the 0.1 a dark
    // backing must stay under.
    const auto luminance = [&](const uint8_t* p) {
        double sum = 0;
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        for (int c = 0; c < 3; ++c) {
            const double v = (p[c] + blue[c] * (255 - p[3]) / 255) / 255;
            sum += weights[c] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    // What lies around the text: the tip's first row, inside its corners.
    const double around = luminance(tip.pixel(tip.width() / 2, 0));
    // The pixel whose luminance lies farthest from the backing's is taken as the text.
    double farthest = around;
    for (int y = 0; y < tip.height(); ++y)
        for (int x = 0; x < tip.width(); ++x) {
            const double l = luminance(tip.pixel(x, y));
            if (std::abs(l - around) > std::abs(farthest - around)) farthest = l;
        }
    // Ratio of lighter to darker, each plus 0.05: text at 0.9 over a backing of 0.02 gives 0.95 /
    // 0.07 ≈ 13.6.
    const double ratio = (std::max(around, farthest) + 0.05) / (std::min(around, farthest) + 0.05);
    EXPECT_GT(ratio, 4.5) << "the text stands out from its backing";
    EXPECT_LT(around, 0.1) << "a dark backing";
}

TEST_F(TransformOverlayTest, APadShowsNoPromptAndAWideTip) {
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    overlay->layoutSubviews();
    EXPECT_FALSE(overlay->navigationItem()->prompt());
    EXPECT_EQ(overlay->tipBacking()->frame().width(), 480);
}

// The tip's text wraps inside its backing, off the backing's edges, and
// all of it fits, on each screen the overlay is laid out for: a pad, the
// smallest desktop window, a phone and a phone whose smaller side is below
// 321 points, where the tip is narrowest.
TEST_F(TransformOverlayTest, TheGestureTipsTextWrapsAndFitsInsideItsBacking) {
    struct Case {
        const char* name;
        ui::DeviceProfile profile;
        gfx::Size size;
        double width;
    };
    // A 720 by 660 window on a pad profile still gets the 480 tip; a 375-wide phone gets 320 and a
    // 320-wide one 260.
    const Case cases[] = {
        {"pad", ui::DeviceProfile::pad(), {1024, 768}, 480},
        {"smallest window", ui::DeviceProfile::pad(), {720, 660}, 480},
        {"phone", ui::DeviceProfile::phone(), {375, 812}, 320},
        {"small phone", ui::DeviceProfile::phone(), {320, 568}, 260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::DeviceProfile profile = c.profile;
        profile.size = c.size;
        // The fixture is torn down and built again for each profile, since the screen and canvas
        // are made in setUpWith.
        TearDown();
        setUpWith(profile, {512, 512});
        auto overlay = beginLayerMode();
        ASSERT_TRUE(overlay);
        overlay->layoutSubviews();
        const auto& backing = overlay->tipBacking();
        const auto& label = overlay->tipLabel();
        EXPECT_EQ(backing->frame().width(), c.width);
        EXPECT_EQ(label->superview(), backing);
        const gfx::Rect text = label->frame();
        // The label sits at least 10 points in from the backing's sides and 5 from its top and
        // bottom.
        EXPECT_GE(text.minX(), 10);
        EXPECT_LE(text.maxX(), backing->bounds().width() - 10);
        EXPECT_GE(text.minY(), 5);
        EXPECT_LE(text.maxY(), backing->bounds().height() - 5);
        // Asking for the label's width with a zero height measures the full text. A height over
        // one and a half lines means the text wraps, and a height no greater than the frame's
        // means none of it is cut.
        const gfx::Size needed = label->sizeThatFits({text.width(), 0});
        EXPECT_GT(needed.height, gfx::lineHeight(label->font()) * 1.5) << "the text wraps";
        EXPECT_LE(needed.height, text.height()) << "all of the text fits";
        EXPECT_FALSE(label->isTruncated());
    }
}

class PhoneOverlayTest : public TransformOverlayTest {
protected:
    void SetUp() override {
        // A phone profile with a 512 by 512 painting; the controller is told it is on a phone too.
        setUpWith(ui::DeviceProfile::phone(), {512, 512});
        controller->phone = true;
    }
};

TEST_F(PhoneOverlayTest, APhoneShowsThePromptAboveTheTitle) {
    auto overlay = beginLayerMode();
    ASSERT_TRUE(overlay);
    overlay->layoutSubviews();
    EXPECT_EQ(overlay->navigationItem()->prompt(), "Drag and pinch to position layer.");
    auto bar = overlay->navigationBar();
    bar->layoutSubviews();
    ASSERT_TRUE(bar->promptLabel());
    // The prompt's bottom must lie above the title's top, with one point of slack.
    EXPECT_LT(bar->promptLabel()->frame().maxY(), bar->titleLabel()->frame().minY() + 1);
    EXPECT_EQ(bar->titleLabel()->text(), "Transform Layer");
    // Cancelling on a phone removes the overlay at once.
    overlay->cancel();
    EXPECT_FALSE(canvas->fullTransformOverlay());
    EXPECT_EQ(controller->count("showInterface"), 1);
}

class PhotoPlacementTest : public TransformOverlayTest {
protected:
    void SetUp() override { setUpWith(ui::DeviceProfile::pad(), {1024, 768}); }
};

TEST_F(PhotoPlacementTest, AWidePhotoIsFittedToTheWidthAndCentred) {
    // 2000 by 1000 into 1024 by 768: 1024 / 2000 = 0.512, giving a height of 512, centred with
    // (768 − 512) / 2 = 128 above.
    const auto t = canvas->aspectTransformForSize({2000, 1000});
    expectNear(t, {0.512, 0, 0, 0.512, 0, 128}, 1e-6);
    expectNear(canvas->aspectTransformForSize({1024, 768}), gfx::AffineTransform::identity());
    // A zero side gives the identity.
    EXPECT_TRUE(canvas->aspectTransformForSize({0, 10}).isIdentity());
}

TEST_F(PhotoPlacementTest, PlacingAPhotoReplacesTheTargetLayer) {
    auto layer = painting->layers()[0];
    layer->fill(WDColor::colorWithRed(1, 0, 0, 1));
    painting->undoManager()->removeAllActions();
    // The red layer is made the background layer, so replaced pixels can be told apart from kept
    // ones.
    canvas->setBackgroundLayerIndex(0);
    canvas->beginPhotoPlacement(solidImage(512, 768, 0, 0, 255, 255));
    auto overlay = canvas->fullTransformOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(canvas->photoPlacementMode());
    // Fitted to the height, centred: x from 256 to 768.
    expectNear(canvas->photoTransform(), {1, 0, 0, 1, 256, 0});
    // Reset returns to the fitted place, not the identity.
    overlay->placeAdjustWithResult({0, 3, 40});
    // Reset after a move returns to the fitted transform, with x offset 256 = (1024 − 512) / 2.
    overlay->placeAdjustWithResult({0, 11, 0});
    host->runUntilIdle();
    expectNear(canvas->photoTransform(), {1, 0, 0, 1, 256, 0});
    const int32_t changes = painting->changeCount();
    overlay->accept();
    host->advance(1);
    EXPECT_FALSE(canvas->photoPlacementMode());
    // Accepting records two changes, and outside the photo the red is gone: alpha is 0 at
    // (100,100), since x 100 lies left of 256.
    EXPECT_EQ(painting->changeCount(), changes + 2);
    const auto bytes = layer->imageData();
    EXPECT_EQ(pixelAt(*bytes, 1024, 100, 100)[3], 0);
    EXPECT_EQ(pixelAt(*bytes, 1024, 500, 300), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

// A picture longer on a side than a texture may be (a 5000-pixel-wide
// paste) is brought within the limit and placed; it never leaves the
// target layer cleared and empty.
TEST_F(PhotoPlacementTest, APictureLongerThanATextureIsFittedAndPlaced) {
    auto layer = painting->layers()[0];
    layer->fill(WDColor::colorWithRed(1, 0, 0, 1));
    canvas->setBackgroundLayerIndex(0);
    ASSERT_TRUE(canvas->beginPhotoPlacement(solidImage(5000, 300, 0, 0, 255, 255)));
    ASSERT_TRUE(canvas->photoTexture());
    // The height follows the width in integer arithmetic, 300 × w / 5000, as whole pixels.
    const double w = maxTextureSide(), h = 300 * int(w) / 5000;
    EXPECT_EQ(canvas->photo()->pixelWidth(), w);
    EXPECT_EQ(canvas->photo()->pixelHeight(), h);
    // Fitted to the painting's width, centred: y from about 353 to 415.
    expectNear(canvas->photoTransform(), {1024 / w, 0, 0, 1024 / w, 0, (768 - 1024 * h / w) / 2},
               1e-3);
    canvas->fullTransformOverlay()->accept();
    host->advance(1);
    const auto bytes = layer->imageData();
    EXPECT_EQ(pixelAt(*bytes, 1024, 500, 384), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(*bytes, 1024, 500, 100)[3], 0) << "the rest of the layer is replaced";
}

TEST(WDTransformOverlayTest, CleanAngleLandsWithinOneDegree) {
    const auto degrees = [](double d) { return float(d * kPi / 180); };
    // An angle within a degree of a quarter turn snaps to it, while 88° is left as it is. -90.2°
    // lands at 3π/2, so negative angles come back within one full turn from 0.
    EXPECT_EQ(WDTransformOverlay::cleanAngle(degrees(89.5)), float(kPi / 2));
    EXPECT_EQ(WDTransformOverlay::cleanAngle(degrees(88)), degrees(88));
    EXPECT_EQ(WDTransformOverlay::cleanAngle(degrees(-0.5)), 0);
    EXPECT_EQ(WDTransformOverlay::cleanAngle(degrees(180.7)), float(kPi));
    EXPECT_EQ(WDTransformOverlay::cleanAngle(degrees(-90.2)), float(3 * kPi / 2));
}

TEST(WDTransformOverlayTest, AlignedTransformCleansOnlyWhatIsOff) {
    auto overlay = WDTransformOverlay::create({0, 0, 400, 300});
    // Already clean (angle 0) with a skew: returned as it is.
    const gfx::AffineTransform skewed{2, 0, 0.5, 1, 10, 20};
    overlay->setPlacementTransform(skewed);
    EXPECT_EQ(overlay->alignedTransform(), skewed);
    // 0.5° off a quarter turn, scale 2: turned exactly, scale and offset kept.
    const auto turned = gfx::AffineTransform::rotation(kPi / 2 - 0.5 * kPi / 180)
                            .concat(gfx::AffineTransform::scale(2, 2))
                            .concat(gfx::AffineTransform::translation(10, 20));
    overlay->setPlacementTransform(turned);
    // Exactly a quarter turn at scale 2 is {0, 2, -2, 0}; the 10, 20 offset is kept.
    expectNear(overlay->alignedTransform(), {0, 2, -2, 0, 10, 20}, 1e-5);
}

TEST_F(PhotoPlacementTest, TheOlderOverlayFitsAWidePhotoToTheWidth) {
    canvas->beginPhotoPlacement(solidImage(2000, 1000, 0, 0, 255, 255));
    auto overlay = WDTransformOverlay::create({0, 0, 1024, 768});
    // The older overlay reads the photo from the canvas it is given and must reach the same fit as
    // aspectTransformForSize: 0.512, with 128 above.
    overlay->setCanvas(canvas);
    expectNear(overlay->configureInitialPhotoTransform(), {0.512, 0, 0, 0.512, 0, 128});
    // Cancelling ends the placement begun above, so no photo mode outlives the test.
    canvas->cancelPhotoPlacement();
}

} // namespace
} // namespace canvastest
