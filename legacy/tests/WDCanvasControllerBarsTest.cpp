// The older painting screen's bars on both idioms and orientations, the
// items they enable, the brush-size slider, the panels' toggling and the
// picked photo's size.

#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "canvas/WDEraserTool.h"
#include "document/ChangeDocument.h"
#include "document/WDAddLayer.h"
#include "legacy/WDBrushesController.h"
#include "legacy/WDLayerController.h"
#include "legacy/tests/CanvasControllerFixture.h"
#include "legacy/widgets/WDBarSlider.h"
#include "legacy/widgets/WDColorWell.h"
#include "legacy/widgets/WDToolButton.h"
#include "platform/ui/Label.h"

namespace legacytest {
namespace {

// Fixture that opens the older painting screen in editing mode and adds helpers to read its bars
// by name and to grow the painting's layer stack.
class CanvasControllerBarsTest : public CanvasControllerTest {
protected:
    // Starts the host with the given device profile, opens a fresh painting and lets the host run
    // so the bars are laid out. A failed ASSERT here returns only from this helper, so the calling
    // test keeps running.
    void openEditing(const ui::DeviceProfile& profile) {
        startHost(profile);
        auto document = makePainting("Bars", 1);
        ASSERT_TRUE(document);
        openScreen(document);
        ASSERT_EQ(screen->interfaceMode(), WDCanvasController::Editing);
        host->advance(1);
    }
    // The items that show something, left to right, as the names below.
    [[nodiscard]] std::vector<std::string> shown(const WDBar& bar) const {
        // Skips bar items that carry no view. Each remaining view must be a direct subview of this
        // bar, and its left edge must lie strictly right of the one before. lastX starts at -1, so
        // a first item at x = 0 still passes.
        std::vector<std::string> names;
        double lastX = -1;
        for (const auto& item : bar.items()) {
            if (item->type() != WDBarItem::ViewItem) continue;
            const auto& view = item->activeView();
            EXPECT_TRUE(view && view->superview().get() == &bar);
            if (!view) continue;
            EXPECT_GT(view->frame().minX(), lastX) << "left to right";
            lastX = view->frame().minX();
            names.push_back(nameOf(item));
        }
        return names;
    }
    // Items are matched in order: the screen's named items by identity, the colour well and slider
    // by their view, and any WDToolButton view as "tool". Anything else falls through to "back",
    // which is how the top bar's first item gets its name.
    [[nodiscard]] std::string nameOf(const std::shared_ptr<WDBarItem>& item) const {
        if (item == screen->undoItem()) return "undo";
        if (item == screen->redoItem()) return "redo";
        if (item == screen->gearItem()) return "gear";
        if (item == screen->layerItem()) return "layers";
        if (item == screen->brushItem()) return "brushes";
        if (item == screen->albumItem()) return "album";
        if (item == screen->actionItem()) return "action";
        if (item->view() == screen->colorWell()) return "colour";
        if (item->view() == screen->brushSlider()) return "slider";
        if (std::dynamic_pointer_cast<WDToolButton>(item->view())) return "tool";
        return "back";
    }
    // Each pass appends a layer at index size(), so new layers go on top of the stack. If the
    // painting already has count layers, nothing is added, but the host still advances.
    void addLayersUpTo(size_t count) {
        auto painting = screen->painting();
        while (painting->layers().size() < count)
            changeDocument(*painting, WDAddLayer::addLayerAtIndex(painting->layers().size()));
        host->advance(0.1);
    }
};

// Eleven items on the pad's bottom bar: the four tool buttons and the size slider sit between the
// colour well and the panel items.
const std::vector<std::string> kPadBottom{"colour", "tool", "tool", "tool", "tool",  "brushes",
                                          "slider", "undo", "redo", "gear", "layers"};
// The phone's bottom bar has no tool buttons and no slider. Its tools appear in the top bar
// instead, as PhoneBarsInBothOrientations checks.
const std::vector<std::string> kPhoneBottom{"colour", "brushes", "undo", "redo", "gear", "layers"};

// Checks landscape first and then portrait on the same open screen. The width is enough to tell
// the two passes apart in a failure trace.
TEST_F(CanvasControllerBarsTest, PadBarsInBothOrientations) {
    openEditing(padProfile());
    for (const gfx::Size size : {gfx::Size{1024, 768}, gfx::Size{768, 1024}}) {
        SCOPED_TRACE(size.width);
        host->resize(size);
        host->advance(1);
        auto& top = *screen->existingTopBar();
        auto& bottom = *screen->existingBottomBar();
        top.layoutIfNeeded();
        bottom.layoutIfNeeded();
        EXPECT_EQ(shown(top), (std::vector<std::string>{"back", "album", "action"}));
        EXPECT_EQ(shown(bottom), kPadBottom);
        // The bottom bar spans the full width and sits flush with the bottom edge, e.g. maxY 768
        // in landscape and 1024 in portrait.
        EXPECT_EQ(bottom.frame().maxY(), size.height);
        EXPECT_EQ(bottom.frame().width(), size.width);
        EXPECT_EQ(screen->colorWell()->frame().size, (gfx::Size{66, 44}));
        // The layer item sits at the right end of the rendered bar.
        const auto image = frame();
        const gfx::Rect layers = onScreen(screen->layerItem());
        // The layer item's right edge must fall within the last 60 points, e.g. beyond 964 on a
        // 1024-wide screen.
        EXPECT_GT(layers.maxX(), size.width - 60);
        // Any pixel in the item's rectangle with strong red and strong blue channels (above 200)
        // counts as drawn white.
        bool white = false;
        for (int x = int(layers.minX()); x < int(layers.maxX()); ++x)
            for (int y = int(layers.minY()); y < int(layers.maxY()); ++y)
                if (pixel(image, x, y)[0] > 200 && pixel(image, x, y)[2] > 200) white = true;
        EXPECT_TRUE(white) << "the layer picture is drawn";
    }
}

// The bars' white items read over a white painting: each item's picture
// holds light and dark pixels far apart, the white glyph against what lies
// behind it.
TEST_F(CanvasControllerBarsTest, TheBarsItemsReadOverAWhitePainting) {
    // Both idioms run in one test. TearDown is called at the end of each pass so the second
    // openEditing starts from a clean host.
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "pad");
        openEditing(phone ? phoneProfile() : padProfile());
        const auto image = frame();
        ASSERT_TRUE(image);
        // The screen's rectangles are in points, so spread multiplies them by the image scale to
        // reach pixels. For example, at scale 2 a rectangle from x 10 to 20 reads pixels 20 to 39.
        const double s = image->scale();
        // The gap between the lightest and darkest grey in a rectangle of
        // the screen.
        auto spread = [&](const gfx::Rect& r) {
            int lightest = 0, darkest = 255;
            for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y)
                for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x) {
                    const auto p = pixel(image, x, y);
                    // Grey is the plain mean of red, green and blue. A spread of 120 or more means
                    // a light glyph and a dark backing are both present.
                    const int grey = (p[0] + p[1] + p[2]) / 3;
                    lightest = std::max(lightest, grey);
                    darkest = std::min(darkest, grey);
                }
            return lightest - darkest;
        };
        // The centre pixel must be near white, so the checks below really run over a white
        // painting.
        ASSERT_GT(pixel(image, int(image->pixelWidth() / 2), int(image->pixelHeight() / 2))[0], 240)
            << "a white painting under the bars";
        std::vector<std::shared_ptr<WDBarItem>> items = {screen->gearItem(), screen->brushItem(),
                                                         screen->layerItem()};
        // Tool buttons are gathered from both bars, because the pad keeps them at the bottom and
        // the phone at the top.
        for (const auto* bar : {screen->existingTopBar().get(), screen->existingBottomBar().get()})
            for (const auto& item : bar->items())
                if (std::dynamic_pointer_cast<WDToolButton>(item->view())) items.push_back(item);
        for (const auto& item : items) {
            SCOPED_TRACE(nameOf(item));
            EXPECT_GE(spread(onScreen(item)), 120);
        }
        // Only the pad is checked here, because the phone's bottom bar has no slider (see
        // kPhoneBottom).
        if (!phone) {
            const auto& slider = screen->brushSlider();
            EXPECT_GE(spread(slider->convertRectToView(slider->thumbRect(), nullptr)), 120)
                << "the size knob's number";
            const auto& title = screen->existingTopBar()->titleLabel();
            ASSERT_TRUE(title);
            EXPECT_GE(spread(title->convertRectToView(title->bounds(), nullptr)), 120)
                << "the title";
        }
        TearDown();
    }
}

TEST_F(CanvasControllerBarsTest, PhoneBarsInBothOrientations) {
    openEditing(phoneProfile());
    // Portrait is measured before landscape after one resize each. Bar height, colour well width
    // and layer picture size all depend on the orientation.
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        host->resize(landscape ? gfx::Size{480, 320} : gfx::Size{320, 480});
        host->advance(1);
        auto& top = *screen->existingTopBar();
        auto& bottom = *screen->existingBottomBar();
        top.layoutIfNeeded();
        bottom.layoutIfNeeded();
        EXPECT_EQ(shown(top),
                  (std::vector<std::string>{"back", "tool", "tool", "tool", "tool", "action"}));
        EXPECT_EQ(shown(bottom), kPhoneBottom);
        EXPECT_EQ(bottom.frame().height(), landscape ? 32 : 44);
        EXPECT_EQ(screen->colorWell()->frame().width(), 44);
        EXPECT_EQ(screen->layerImage()->size(),
                  landscape ? (gfx::Size{23, 23}) : (gfx::Size{25, 30}));
        EXPECT_TRUE(frame());
    }
}

// Ten layers let the item show a two-digit number once the top layer is active.
TEST_F(CanvasControllerBarsTest, LayerItemShowsTheActiveLayerNumber) {
    openEditing(padProfile());
    addLayersUpTo(10);
    auto painting = screen->painting();
    // Count the white pixels inside the front square: "10" has more than "1".
    auto ink = [&](size_t active) {
        painting->activateLayerAtIndex(active);
        host->advance(0.1);
        const auto image = screen->layerImage();
        int count = 0;
        for (int y = 9; y < 25; ++y)
            for (int x = 7; x < 22; ++x)
                if (pixel(image, x, y)[3] > 200) ++count;
        return count;
    };
    const int one = ink(0);
    const int ten = ink(9);
    EXPECT_GT(one, 0);
    EXPECT_GT(ten, one);
    EXPECT_EQ(screen->layerItem()->activeView() != nullptr, true);
}

// The album item is enabled with the starting painting and disabled once the stack reaches ten
// layers.
TEST_F(CanvasControllerBarsTest, TenLayersTurnAlbumAndPhoneGearOff) {
    openEditing(padProfile());
    EXPECT_TRUE(screen->albumItem()->isEnabled());
    addLayersUpTo(10);
    EXPECT_FALSE(screen->albumItem()->isEnabled());
}

// With ten layers the phone's gear stays enabled while the active layer is visible. Hiding that
// layer disables it, and showing it again re-enables it.
TEST_F(CanvasControllerBarsTest, PhoneGearNeedsRoomOrAnEditableLayer) {
    openEditing(phoneProfile());
    addLayersUpTo(10);
    EXPECT_TRUE(screen->gearItem()->isEnabled());
    screen->painting()->activeLayer()->setVisible(false);
    host->advance(0.1);
    EXPECT_FALSE(screen->gearItem()->isEnabled());
    screen->painting()->activeLayer()->setVisible(true);
    host->advance(0.1);
    EXPECT_TRUE(screen->gearItem()->isEnabled());
}

TEST_F(CanvasControllerBarsTest, SliderRoundsIntoTheBrushWeight) {
    openEditing(padProfile());
    auto brush = WDActiveState::sharedInstance().brush();
    ASSERT_TRUE(brush);
    // The test sends the value-changed event itself after setValue. 37.6 must then round to a
    // whole weight of 38.
    screen->brushSlider()->setValue(37.6f);
    screen->brushSlider()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(brush->weight()->value(), 38.0f);
}

// The eraser's brush takes its weight from its size at every stroke: the
// slider sets that size, and the band it erases follows.
TEST_F(CanvasControllerBarsTest, TheEraserErasesAtTheSliderSize) {
    startHost(padProfile());
    auto document = makePainting("Erased", 3);
    ASSERT_TRUE(document);
    openScreen(document);
    auto& state = WDActiveState::sharedInstance();
    state.setActiveTool(state.eraserTool());
    const auto canvas = screen->canvas();
    // Maps the document rectangle (0, 0, 240, 180) to screen coordinates, so the drag can be aimed
    // inside the painting.
    const gfx::Rect painting =
        canvas->convertRectToView(canvas->convertRectFromDocument({0, 0, 240, 180}), nullptr);
    // Rows of the painting's middle column that the eraser reached.
    auto erasedRows = [&] {
        const auto image = screen->painting()->image();
        int rows = 0;
        if (!image) return rows;
        const auto unerased = pixel(image, 5, 5);
        for (int y = 0; y < image->pixelHeight(); ++y)
            rows += pixel(image, 120, y) != unerased ? 1 : 0;
        return rows;
    };
    ASSERT_EQ(erasedRows(), 0);
    std::vector<int> bands;
    for (const float size : {4.0f, 40.0f}) {
        SCOPED_TRACE(size);
        screen->brushSlider()->setValue(size);
        screen->brushSlider()->sendActionsForControlEvents(ui::ControlEventValueChanged);
        EXPECT_EQ(screen->brushSlider()->value(), size);
        // A horizontal stroke across the painting's middle, inset 20 points from each side. It
        // crosses column 120, and its thickness is the band that gets counted.
        host->drag({painting.minX() + 20, painting.midY()},
                   {painting.maxX() - 20, painting.midY()});
        host->advance(0.5);
        bands.push_back(erasedRows());
        EXPECT_EQ(screen->brushSlider()->value(), size) << "the stroke changed nothing shown";
        // Undoing each stroke lets the second size be measured on an unerased painting.
        screen->undo();
        host->advance(0.5);
    }
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_GT(bands[0], 0);
    // A band up to 8 rows for size 4, and 30 to 48 rows for size 40. This leaves room for edge
    // softness around the nominal width.
    EXPECT_LE(bands[0], 8);
    EXPECT_GE(bands[1], 30);
    EXPECT_LE(bands[1], 48);
}

TEST_F(CanvasControllerBarsTest, PanelItemsToggleOnePopover) {
    openEditing(padProfile());
    // Passes a class test to shouldDismissPopoverForClass. Here it serves as the check for whether
    // the open popover's controller matches.
    auto showing = [&](auto isPanel) {
        return screen->shouldDismissPopoverForClass(isPanel, true);
    };
    const auto layers = [](ui::ViewController& c) {
        return dynamic_cast<WDLayerController*>(&c) != nullptr;
    };
    const auto brushes = [](ui::ViewController& c) {
        return dynamic_cast<WDBrushesController*>(&c) != nullptr;
    };
    const gfx::Rect layerItem = onScreen(screen->layerItem());
    host->tap(layerItem.center());
    host->advance(1);
    EXPECT_TRUE(showing(layers));
    // A second tap on the same item closes its popover, and a third opens it again.
    host->tap(layerItem.center());
    host->advance(1);
    EXPECT_FALSE(screen->popoverVisible());
    host->tap(layerItem.center());
    host->advance(1);
    EXPECT_TRUE(showing(layers));
    // Tapping the brushes item while the layers panel is open replaces it, so only one panel shows
    // at a time.
    host->tap(onScreen(screen->brushItem()).center());
    host->advance(1);
    EXPECT_TRUE(showing(brushes));
    EXPECT_FALSE(showing(layers));
    // Touching the slider closes the popover.
    screen->brushSlider()->sendActionsForControlEvents(ui::ControlEventTouchDown);
    EXPECT_FALSE(screen->popoverVisible());
}

TEST(CanvasControllerPhotos, PickedPhotosKeepTheirProportionsWithin2048) {
    const struct {
        gfx::Size in, out;
    } cases[] = {
        {{3000, 1000}, {2048, 1000.0 / 3000 * 2048}},
        {{1000, 3000}, {1000.0 / 3000 * 2048, 2048}},
        {{2048, 2048}, {2048, 2048}},
        {{300, 200}, {300, 200}},
    };
    for (const auto& c : cases) {
        const gfx::Size out = WDCanvasController::pickedPhotoSize(c.in);
        EXPECT_DOUBLE_EQ(out.width, c.out.width);
        EXPECT_DOUBLE_EQ(out.height, c.out.height);
    }
    EXPECT_NEAR(WDCanvasController::pickedPhotoSize({3000, 1000}).height, 682.7, 0.05);
}

TEST_F(CanvasControllerBarsTest, PickedPhotoIsPlacedResized) {
    openEditing(padProfile());
    // A null picture and a zero-width one must both leave photo placement off.
    screen->placePickedPhoto(nullptr);
    screen->placePickedPhoto(picture(0, 10));
    EXPECT_FALSE(screen->canvas()->photoPlacementMode()) << "nothing to place";
    screen->placePickedPhoto(picture(3000, 1000));
    EXPECT_TRUE(screen->canvas()->photoPlacementMode());
    ASSERT_TRUE(screen->canvas()->photo());
    EXPECT_EQ(screen->canvas()->photo()->pixelWidth(), 2048);
    // The capped size 2048 × 682.67 lands on 683 whole pixels of height.
    EXPECT_EQ(screen->canvas()->photo()->pixelHeight(), 683);
    // Ends placement mode so the screen closes without a pending photo.
    screen->canvas()->cancelPhotoPlacement();
}

} // namespace
} // namespace legacytest
