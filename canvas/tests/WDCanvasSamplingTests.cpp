/*
 * Checks how the canvas reads colours and gives feedback. The picker samples bits handed to it,
 * and the layer sampler counts clear samples and posts a tip on a fixed cadence. Text, image and
 * activity overlays appear over the canvas's superview and leave on timers or on calls. Results
 * are read through the controller's tips list and the canvas accessors for its label, image view
 * and spinner.
 */
#include "canvas/tests/CanvasTestSupport.h"

#include "base/WDColor.h"
#include "canvas/WDFreehandTool.h"
#include "canvas/WDLabel.h"
#include "canvas/WDPenTool.h"
#include "platform/ui/ActivityIndicator.h"

namespace canvastest {
namespace {

using WDCanvasSampling = CanvasHostTest;

TEST_F(WDCanvasSampling, AClearPixelPicksWhiteAndAnOpaqueOneItsColour) {
    auto bytes = painting->imageDataWithSize(painting->dimensions(), nullptr);
    ASSERT_TRUE(bytes);
    // Document row 0 is the first row of the bytes.
    (*bytes)[0] = 255;
    (*bytes)[1] = 0;
    (*bytes)[2] = 0;
    (*bytes)[3] = 255;
    // The picker reads from these bits, so the red pixel written above is what the corner sample
    // finds.
    canvas->setPickerColorBits(*bytes);
    const auto clear = canvas->pickerColorAtPoint(canvas->convertPointFromDocument({100, 100}));
    ASSERT_TRUE(clear);
    // Document point (100, 100) is still clear in these bytes, and a clear pixel is picked as
    // white, each channel 1.
    EXPECT_EQ(clear->red(), 1);
    EXPECT_EQ(clear->green(), 1);
    EXPECT_EQ(clear->blue(), 1);
    // Outside the sheet the nearest edge pixel answers: the corner at (0, 0).
    const auto corner = canvas->pickerColorAtPoint(canvas->convertPointFromDocument({-40, -3}));
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->red(), 1);
    EXPECT_EQ(corner->green(), 0);
}

TEST_F(WDCanvasSampling, TheCleanLayerTipShowsAtThe602ndClearSample) {
    // The clear-sample counter is static and shared, so it is reset here and again at the end for
    // other tests.
    WDCanvas::transparentSampleCount() = 0;
    canvas->updateLayerColorData();
    const std::string tip = "Layer was clean, operation may not work.";
    // 601 clear samples post no tip; the 602nd posts one, and the next one comes 601 samples
    // later, so tips fall on samples 602 and 1203.
    for (int i = 1; i <= 601; ++i) {
        const auto color = canvas->layerColorAtDocumentPoint({10, 10});
        ASSERT_EQ(color->alpha(), 0);
    }
    EXPECT_TRUE(controller->tips.empty());
    (void)canvas->layerColorAtDocumentPoint({10, 10});
    ASSERT_EQ(controller->tips.size(), 1u);
    EXPECT_EQ(controller->tips[0], tip);
    for (int i = 1; i <= 600; ++i)
        (void)canvas->layerColorAtDocumentPoint({10, 10});
    EXPECT_EQ(controller->tips.size(), 1u);
    (void)canvas->layerColorAtDocumentPoint({10, 10});
    EXPECT_EQ(controller->tips.size(), 2u);
    WDCanvas::transparentSampleCount() = 0;
}

TEST_F(WDCanvasSampling, OneLetterStillGetsAWideBubble) {
    canvas->showMessage("A");
    ASSERT_TRUE(canvas->messageLabel());
    // A single letter still gets a label at least 120 wide.
    EXPECT_GE(canvas->messageLabel()->frame().width(), 120);
    const auto label = canvas->messageLabel();
    // This message, passed false, reuses the same label and keeps it past 2 s; the plain
    // showMessage below lets it go after 1 s.
    canvas->showMessageAutoHidePositionDuration("Second", false, {100, 100}, 0.5f);
    EXPECT_EQ(canvas->messageLabel(), label);
    host->advance(2);
    EXPECT_EQ(canvas->messageLabel(), label);
    canvas->showMessage("Third");
    host->advance(1);
    EXPECT_FALSE(canvas->messageLabel());
}

TEST_F(WDCanvasSampling, AnImageMessageRowsItsImagesAndGoesByItself) {
    const auto parent = canvas->superview();
    ASSERT_TRUE(parent);
    // Two colour images are laid in one view centred on the canvas's superview, which removes
    // itself after 1 s.
    canvas->showImageMessage({gfx::Image::withColor(1, 0, 0), gfx::Image::withColor(0, 0, 1)});
    const auto shown = canvas->imageMessageView();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->superview(), parent);
    ASSERT_EQ(shown->subviews().size(), 2u);
    const gfx::Size one = gfx::Image::withColor(1, 0, 0)->size();
    // The width is twice one image's width and the height is one image's height.
    EXPECT_EQ(shown->bounds().size, (gfx::Size{one.width * 2, one.height}));
    EXPECT_EQ(shown->subviews()[1]->frame().minX(), one.width) << "side by side, no gap";
    EXPECT_EQ(shown->center(), parent->bounds().center());
    host->advance(1);
    EXPECT_FALSE(canvas->imageMessageView());
    EXPECT_FALSE(shown->superview());

    // A text message takes the image message away at once.
    canvas->showImageMessage({gfx::Image::withColor(1, 0, 0)});
    canvas->showMessage("Text");
    EXPECT_FALSE(canvas->imageMessageView());
}

TEST_F(WDCanvasSampling, TheActivityIndicatorSpinsOverThePaintingUntilStopped) {
    const auto parent = canvas->superview();
    ASSERT_TRUE(parent);
    // The spinner is added to the superview, centred and animating; stopActivity removes it and
    // stops it.
    canvas->startActivity();
    const auto spinner = canvas->activityView();
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->superview(), parent);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(spinner->center(), parent->bounds().center());
    canvas->stopActivity();
    EXPECT_FALSE(canvas->activityView());
    EXPECT_FALSE(spinner->superview());
    EXPECT_FALSE(spinner->isAnimating());
}

TEST_F(WDCanvasSampling, ALockedAndHiddenLayerSaysLocked) {
    auto& state = WDActiveState::sharedInstance();
    state.setActiveTool(state.brushTool());
    const auto layer = painting->storeActiveLayer();
    ASSERT_TRUE(layer);
    // With the brush tool, an unlocked visible layer accepts touches.
    EXPECT_TRUE(canvas->canSendTouchToActiveTool());
    layer->setLocked(true);
    layer->setVisible(false);
    EXPECT_FALSE(canvas->canSendTouchToActiveTool());
    // When both apply, the message names the lock; it names the hidden layer only after the lock
    // is lifted.
    canvas->showCannotEditMessage();
    layer->setLocked(false);
    canvas->showCannotEditMessage();
    ASSERT_EQ(controller->tips.size(), 2u);
    EXPECT_EQ(controller->tips[0], "Layer was locked!");
    EXPECT_EQ(controller->tips[1], "Layer was hided!");
    // Tools that do not paint may still act.
    state.setActiveTool(state.penTool());
    // The layer is still hidden here, yet the pen tool may act.
    EXPECT_TRUE(canvas->canSendTouchToActiveTool());
    // Visibility is restored for later tests.
    layer->setVisible(true);
}

} // namespace
} // namespace canvastest
