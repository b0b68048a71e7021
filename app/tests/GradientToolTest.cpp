// The gradient tool on the main screen: chosen from the assist chooser,
// driven by touches, committed as one undo step by Done, without a trace
// after Cancel or a window resize.

#include "app/tests/ToolBarScreenFixture.h"

#include "app/PXToolButton.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brushlib/PXBrushesViewController.h"
#include "canvas/WDCanvas.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/UndoManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Slider.h"
#include "screens/PIcon.h"
#include "screens/PXColorPicker.h"
#include "screens/PXGradientBackground.h"
#include "screens/PXGradientColorControl.h"
#include "screens/PXGradientControl.h"
#include "screens/PXGradientControlButton.h"
#include "screens/UIPositionButton.h"

namespace apptest {
namespace {

// Drives the main screen's gradient tool end to end on a pad profile. Each test starts painting in
// one colour, opens the tool by this tag from the assist chooser and advances the host clock so
// animations finish. It then acts through taps and drags on the overlay and compares the active
// layer's bytes and the undo count with those taken before opening. While the gradient is open,
// the ruler tool button carries this same tag.
constexpr int32_t kGradientBrushType = 2083;

class GradientToolTest : public ToolBarScreenTest {
protected:
    void TearDown() override {
        WDActiveState& state = WDActiveState::sharedInstance();
        // The active state is a shared singleton that outlives the fixture, so the brush selection
        // is reset here before the next test starts. With no brush tools, nothing is selected.
        if (!state.brushesTools().empty()) state.selectBrush(state.brushesTools().front());
        ToolBarScreenTest::TearDown();
    }
    // Starts the pad screen painting in the colour.
    void startPainting(double r, double g, double b) {
        start(ui::DeviceProfile::pad());
        screen->didSelectColor(WDColor::colorWithRed(r, g, b, 1));
        // Half a second of host time passes before any test captures its "before" bytes.
        host->advance(0.5);
    }
    // Opens the assist chooser and taps the gradient's row.
    void pickGradient() {
        tapAssistToolRow(kGradientBrushType);
        // An ASSERT inside a void helper returns only from the helper. The calling test keeps
        // running after it fails.
        ASSERT_NE(screen->gradientBackgroundView, nullptr);
        ASSERT_FALSE(screen->gradientBackgroundView->isHidden());
    }
    std::shared_ptr<WDLayer> layer() { return screen->painting()->activeLayer(); }
    sys::Data layerBytes() {
        const auto data = layer()->imageData();
        // A layer with no image data yields empty bytes, so two such layers compare equal.
        return data ? *data : sys::Data{};
    }
    size_t undoCount() { return screen->painting()->undoManager()->undoCount(); }
    // Valid only while the overlay exists. After a resize it is null until pickGradient runs
    // again.
    PXGradientBackground& overlay() { return *screen->gradientBackgroundView; }
    // Ends the tool's animations.
    void settle() { host->advance(1); }
    // The pixel of the layer, row 0 at the painting's top.
    std::array<int, 4> pixel(const sys::Data& bytes, int x, int y) {
        const size_t w = size_t(screen->painting()->width());
        // Each row is width × 4 bytes of RGBA. For example, with width 1024, pixel (300, 2) starts
        // at (2 × 1024 + 300) × 4 = 9392. Nothing is bounds-checked, so x and y must lie inside
        // the painting.
        const size_t at = (size_t(y) * w + size_t(x)) * 4;
        return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
    }
    // The state every way of closing must leave. It is checked after Done, after Cancel, and after
    // a reopen that follows a resize.
    void expectClosed() {
        EXPECT_TRUE(overlay().isHidden());
        EXPECT_FALSE(screen->interfaceHidden());
        EXPECT_FALSE(layer()->isFiltering());
        EXPECT_TRUE(screen->canvas()->isScaledToFit());
    }
};

TEST_F(GradientToolTest, OpeningHidesTheInterfaceAndFitsThePaintingIntoTheFrame) {
    startPainting(1, 0, 0);
    pickGradient();
    settle();
    EXPECT_TRUE(screen->interfaceHidden());
    EXPECT_TRUE(layer()->isFiltering());
    EXPECT_TRUE(screen->rulerTool->isSelected());
    EXPECT_EQ(screen->rulerTool->tag(), kGradientBrushType);
    // The painting lies exactly in the on-canvas frame.
    const auto& control = *overlay().gradientControl();
    // The control's rect is brought into canvas coordinates, as are the painting's document
    // bounds. One point of tolerance absorbs rounding.
    const gfx::Rect frame =
        control.convertRectToView(control.controlRect(), screen->canvas().get());
    const gfx::Rect shown = screen->canvas()->convertRectFromDocument(screen->painting()->bounds());
    EXPECT_NEAR(shown.minX(), frame.minX(), 1);
    EXPECT_NEAR(shown.minY(), frame.minY(), 1);
    EXPECT_NEAR(shown.width(), frame.width(), 1);
    EXPECT_NEAR(shown.height(), frame.height(), 1);
}

TEST_F(GradientToolTest, DoneCommitsThePaintColourToWhiteAndOneUndoRestoresTheLayer) {
    startPainting(1, 0, 0);
    const sys::Data before = layerBytes();
    const size_t undos = undoCount();
    pickGradient();
    settle();
    tapOn(overlay().doneButton());
    settle();
    expectClosed();
    EXPECT_FALSE(screen->rulerTool->isSelected()) << "the assist tool ends";
    EXPECT_EQ(screen->painting()->activePath(), nullptr);

    const sys::Data after = layerBytes();
    const int h = int(screen->painting()->height());
    // Column 1023 must lie inside the painting's width. The top row must hold the red paint colour
    // and the bottom row white, both fully opaque.
    for (int x : {0, 300, 1023}) {
        const auto top = pixel(after, x, 0);
        EXPECT_GE(top[0], 250);
        EXPECT_LE(top[1], 4);
        EXPECT_EQ(top[3], 255);
        const auto bottom = pixel(after, x, h - 1);
        EXPECT_GE(bottom[1], 250);
        EXPECT_GE(bottom[2], 250);
        EXPECT_EQ(bottom[3], 255);
    }
    // Only growth is checked here. The single undo below shows the commit was one step.
    EXPECT_GT(undoCount(), undos);

    screen->undo();
    // The undo needs host time before the layer bytes are read.
    host->advance(0.5);
    EXPECT_TRUE(layerBytes() == before) << "one undo restores the layer byte for byte";
}

TEST_F(GradientToolTest, CancelAfterDragsAndAPickedColourLeavesNoTrace) {
    startPainting(0, 0, 1);
    const sys::Data before = layerBytes();
    const size_t undos = undoCount();
    pickGradient();
    settle();

    // The end handle of the line dragged to the frame's left edge.
    const auto& end = overlay().gradientControl()->endButton();
    const gfx::Point from = end->convertPointToView(end->bounds().center(), nullptr);
    // The drag goes far past the frame's left edge, and the end handle's x must clamp to 0 rather
    // than go negative. Both points are in window coordinates.
    host->drag(from, {from.x - 2000, from.y - 100});
    settle();
    EXPECT_EQ(overlay().gradientControl()->getEndPoints().end.x, 0);

    // The second colour stop's handle opens the picker; a touch on its
    // square changes that stop, the painting and the end handle.
    const auto& stop = overlay().gradientControlTool()->colorControls()[1];
    tapOn(stop->icon());
    const auto& picker = overlay().gradientColorPicker();
    ASSERT_FALSE(picker->isHidden());
    ASSERT_FALSE(overlay().gradientAdjustMaskView()->isHidden());
    const gfx::Rect square = picker->convertRectToView(picker->bounds(), nullptr);
    // A point 40% across and 40% down the picker's square, in window coordinates. Any colour there
    // other than white passes.
    host->tap({square.minX() + square.width() * 0.4, square.minY() + square.height() * 0.4});
    settle();
    ASSERT_TRUE(stop->icon()->color().has_value());
    EXPECT_NE(*stop->icon()->color(), ui::Colour::white());
    EXPECT_EQ(overlay().gradientControl()->endButton()->color(), stop->icon()->color());
    // A tap on the mask away from the picker closes it.
    host->tap({5, 5});
    settle();
    EXPECT_TRUE(overlay().gradientAdjustMaskView()->isHidden());

    tapOn(overlay().cancelButton());
    settle();
    expectClosed();
    // After both a drag and a colour change, Cancel must leave the layer bytes and the undo count
    // unchanged.
    EXPECT_TRUE(layerBytes() == before);
    EXPECT_EQ(undoCount(), undos);
}

TEST_F(GradientToolTest, AVisibleSelectionLimitsTheGradientToIt) {
    startPainting(1, 0, 0);
    auto painting = screen->painting();
    const int w = int(painting->width()), h = int(painting->height());
    // The painting's top-left 100 × 100 pixels.
    std::vector<uint8_t> mask(size_t(w) * size_t(h) * 4, 0);
    // The mask has the layer's layout of width × height × 4 bytes, with every channel 255 inside
    // the square and 0 elsewhere.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            for (int c = 0; c < 4; ++c)
                mask[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = 255;
    auto area = WDLayer::area();
    painting->addArea(area);
    painting->setActiveArea(area);
    area->setImageData(std::make_shared<const sys::Data>(mask.begin(), mask.end()));
    ASSERT_TRUE(area->visible());
    const sys::Data before = layerBytes();

    pickGradient();
    settle();
    tapOn(overlay().doneButton());
    settle();
    const sys::Data after = layerBytes();
    // Inside the square the gradient's top colour, red, lands opaque.
    EXPECT_EQ(pixel(after, 10, 10)[3], 255);
    EXPECT_GE(pixel(after, 10, 10)[0], 250);
    // Points just right of the square, just below it, well away from it and at the far corner must
    // keep their original pixels.
    for (const auto& [x, y] : {std::pair{150, 10}, {10, 150}, {500, 500}, {w - 1, h - 1}})
        EXPECT_EQ(pixel(after, x, y), pixel(before, x, y)) << x << "," << y;
}

TEST_F(GradientToolTest, AWindowResizeWhileOpenCancelsTheEdit) {
    startPainting(1, 0, 0);
    const sys::Data before = layerBytes();
    const size_t undos = undoCount();
    pickGradient();
    settle();
    // Kept to show that the resize drops this instance instead of reusing it.
    const auto opened = screen->gradientBackgroundView;

    host->resize({900, 700});
    settle();
    EXPECT_EQ(screen->gradientBackgroundView, nullptr) << "dropped for the new size";
    EXPECT_EQ(opened->superview(), nullptr);
    EXPECT_FALSE(screen->interfaceHidden());
    EXPECT_FALSE(layer()->isFiltering());
    EXPECT_TRUE(layerBytes() == before);
    EXPECT_EQ(undoCount(), undos);

    // The next opening builds a new overlay for the new size.
    pickGradient();
    settle();
    ASSERT_NE(screen->gradientBackgroundView, opened);
    // The new overlay covers the resized view's bounds.
    EXPECT_EQ(overlay().frame(), screen->view()->bounds());
    tapOn(overlay().cancelButton());
    settle();
    expectClosed();
}

} // namespace
} // namespace apptest
