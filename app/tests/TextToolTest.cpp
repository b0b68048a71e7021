// The text tool on the main screen: the box, the keyboard and its bar, and
// stamping the typed text into the active layer.

#include "app/tests/ToolBarScreenFixture.h"

#include "app/PXToolButton.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "canvas/WDCanvas.h"
#include "document/ChangeDocument.h"
#include "document/WDAnyChange.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/gfx/PangoText.h"
#include "platform/sys/Localized.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextField.h"
#include "screens/PXColorViewController.h"
#include "screens/PXKeyboardView.h"
#include "screens/PXTextView.h"

#include <cmath>
#include <numbers>

namespace apptest {
namespace {

// The brush type the shared active state is asked for when choosing the text tool; the ruler
// button is expected to carry it as its tag while the text tool is current.
constexpr int32_t kTextBrushType = 2070;

// The alpha of a layer's pixels, counted inside and outside a region.
struct Ink {
    // Counts only pixels whose alpha is above 32; fainter pixels land in neither field.
    int inside = 0;
    int outside = 0;
};

// A fixture that counts, across each test, the document changes that carry a WDAnyChange, so a
// test can check that a stamp posts exactly one and a refused paste posts none.
class TextToolTest : public ToolBarScreenTest {
protected:
    void SetUp() override {
        // Observes every sender; only the change kind filters what is counted.
        anyChanges = sys::NotificationCenter::defaultCenter().observe(
            WDDocumentChangedNotification, nullptr, [this](const sys::Notification& note) {
                const sys::Value& change = note.userInfo().get("change");
                // Notifications whose change entry is not a WDAnyChange leave the count as it is.
                if (change.objectAs<WDAnyChange>()) ++anyChangeCount;
            });
    }
    // The active state is a shared instance, so the brush chosen here would outlast the test;
    // putting back the first brush keeps the next test from starting on the text tool.
    void TearDown() override {
        WDActiveState& state = WDActiveState::sharedInstance();
        // The emptiness check guards front() when no brushes are loaded.
        if (!state.brushesTools().empty()) state.selectBrush(state.brushesTools().front());
        ToolBarScreenTest::TearDown();
    }
    // Starts the pad screen, paints in black and chooses the text tool as
    // the assist chooser does.
    void startWithTextTool() {
        start(ui::DeviceProfile::pad());
        // Black paint gives the new box black text, which later tests read back as the colour at
        // creation.
        screen->didSelectColor(WDColor::colorWithRed(0, 0, 0, 1));
        auto text = WDActiveState::sharedInstance().brushWithType(kTextBrushType);
        ASSERT_NE(text, nullptr);
        screen->didSelectBrush(text);
        // Lets the screen put up the box and the keyboard bar before they are checked.
        host->advance(0.3);
        ASSERT_NE(screen->editTextView, nullptr);
        ASSERT_NE(screen->keyboardView, nullptr);
    }
    // Read afresh on each call, so after an undo or a stamp it is the painting's current active
    // layer.
    std::shared_ptr<WDLayer> layer() { return screen->painting()->activeLayer(); }
    // Counts pixels with alpha above 32 inside the test and elsewhere.
    Ink inkOf(const std::function<bool(gfx::Point)>& inside) {
        // Scans the whole layer image; the test is given each pixel's centre, so pixel (3, 4) is
        // tested at (3.5, 4.5).
        auto image = layer()->image();
        const gfx::Bitmap& bitmap = image->bitmap();
        Ink ink;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (bitmap.pixel(x, y)[3] > 32)
                    ++(inside({x + 0.5, y + 0.5}) ? ink.inside : ink.outside);
        return ink;
    }
    // The document rectangle under a frame of the canvas view.
    gfx::Rect documentRect(const gfx::Rect& frame) {
        // Converts two opposite corners; min and abs keep the rectangle right side out even if the
        // conversion flips an axis, e.g. a = (50, 80), b = (10, 20) gives {10, 20, 40, 60}.
        const gfx::Point a = screen->canvas()->convertPointToDocument(frame.origin);
        const gfx::Point b = screen->canvas()->convertPointToDocument({frame.maxX(), frame.maxY()});
        return gfx::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                         std::abs(b.y - a.y)};
    }
    void typeAndAccept(std::string_view text) {
        host->typeText(text);
        host->advance(0.1);
        tapOn(screen->keyboardView->doneButton());
        tapOn(screen->editTextView->pasteBtn());
    }

    // Held as a member so the observation lasts as long as the fixture.
    sys::NotificationCenter::Observation anyChanges;
    int anyChangeCount = 0;
};

TEST_F(TextToolTest, TheFirstBoxStandsCentredAndTheKeyboardClearsThePlaceholder) {
    startWithTextTool();
    const auto& box = screen->editTextView;
    EXPECT_EQ(box->superview(), screen->canvas());
    EXPECT_EQ(box->center(), (gfx::Point{screen->view()->bounds().width() / 2, 300}));
    EXPECT_EQ(box->label()->text(), "") << "cleared when the keyboard showed";
    EXPECT_TRUE(screen->inputTextFeild->isFirstResponder());
    // Keystrokes go to this hidden field; the box's label only shows what it holds.
    EXPECT_TRUE(screen->inputTextFeild->isHidden());
    EXPECT_EQ(screen->keyboardView->superview(), screen->view()->window());
    EXPECT_EQ(screen->keyboardView->frame().height(), 44);
    EXPECT_EQ(screen->keyboardView->shadowRadius(), 4);
    EXPECT_EQ(screen->rulerTool->tag(), kTextBrushType);
    EXPECT_TRUE(screen->rulerTool->isSelected());
    // The box keeps the placeholder's size until something is typed.
    EXPECT_EQ(box->bounds().size.height, box->label()->bounds().height());
}

TEST_F(TextToolTest, TypedTextIsStampedInsideItsRectangleAndUndoneInOneStep) {
    startWithTextTool();
    // Taken over the whole layer, so before.inside is all the ink already present before anything
    // is typed.
    const Ink before = inkOf([](gfx::Point) { return true; });
    host->typeText("Hi 你好");
    host->advance(0.1);
    const auto& box = screen->editTextView;
    EXPECT_EQ(box->label()->text(), "Hi 你好");
    // Every glyph has a face: no boxes for unknown characters.
    auto layout = gfx::makeMeasuringLayout("Hi 你好", box->label()->font(), {});
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout.get()), 0);

    tapOn(screen->keyboardView->doneButton());
    EXPECT_FALSE(screen->inputTextFeild->isFirstResponder());
    EXPECT_EQ(box->label()->text(), "Hi 你好");
    const int changesBefore = anyChangeCount;
    // The rectangle is taken before the paste, from where the box shows the label.
    const gfx::Rect R = documentRect(box->textFrame());
    tapOn(box->pasteBtn());

    // Growing the rectangle by one pixel on each side absorbs rounding at its edges.
    const Ink ink = inkOf([&](gfx::Point p) { return R.insetBy(-1, -1).contains(p); });
    EXPECT_GT(ink.inside, 100) << "the text is in the layer";
    // Anything outside must be ink that was already there, so the stamp adds none.
    EXPECT_EQ(ink.outside, before.inside) << "nothing lands outside the label's rectangle";
    // One stamp posts exactly one counted change, which is what lets a single undo remove it.
    EXPECT_EQ(anyChangeCount, changesBefore + 1);
    EXPECT_EQ(box->superview(), screen->canvas()) << "the box stays after a stamp";

    screen->undo();
    host->advance(0.1);
    EXPECT_EQ(inkOf([](gfx::Point) { return true; }).inside, before.inside);
}

TEST_F(TextToolTest, AQuarterTurnedBoxStampsTheTurnedRectangle) {
    startWithTextTool();
    host->typeText("Hi 你好");
    host->advance(0.1);
    tapOn(screen->keyboardView->doneButton());
    const auto& box = screen->editTextView;
    const gfx::Rect R = documentRect(box->textFrame());
    // The label's rectangle turned a quarter about its centre.
    const gfx::Point c = R.center();
    // Swaps width and height about the same centre; e.g. R = {200, 280, 200, 40} has centre (300,
    // 300) and gives turned = {280, 200, 40, 200}.
    const gfx::Rect turned{c.x - R.height() / 2, c.y - R.width() / 2, R.height(), R.width()};
    // Calls the accept path directly with a quarter turn instead of tapping the paste button.
    screen->textDidAcceptWithImage(box->textImage(), box->textFrame(), std::numbers::pi / 2);
    const Ink ink = inkOf([&](gfx::Point p) { return turned.insetBy(-1, -1).contains(p); });
    EXPECT_GT(ink.inside, 100);
    EXPECT_EQ(ink.outside, 0);
}

TEST_F(TextToolTest, OnATurnedCanvasTheTextLandsWhereTheBoxShowsIt) {
    startWithTextTool();
    host->typeText("Hi 你好");
    host->advance(0.1);
    tapOn(screen->keyboardView->doneButton());
    auto canvas = screen->canvas();
    canvas->setAngle(float(std::numbers::pi / 4));
    // Rebuilt so the document conversions below use the new angle.
    canvas->rebuildViewTransform();
    host->advance(0.1);
    const auto& box = screen->editTextView;
    const gfx::Rect f = box->textFrame();
    // The label's corners as the box shows them, in the document.
    const std::array<gfx::Point, 4> quad{canvas->convertPointToDocument({f.minX(), f.minY()}),
                                         canvas->convertPointToDocument({f.maxX(), f.minY()}),
                                         canvas->convertPointToDocument({f.maxX(), f.maxY()}),
                                         canvas->convertPointToDocument({f.minX(), f.maxY()})};
    // Inside the convex quad, with a pixel and a half of slack at its edges.
    auto inside = [&](gfx::Point p) {
        int sign = 0;
        for (size_t i = 0; i < 4; ++i) {
            const gfx::Point a = quad[i], b = quad[(i + 1) % 4];
            // The sign of the cross product tells which side of the edge a→b the point lies on;
            // dividing by the edge length gives a signed distance.
            const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            const double distance = cross / a.distanceTo(b);
            // Points within 1.5 of an edge's line count as on it and cast no vote.
            if (std::abs(distance) < 1.5) continue;
            const int s = distance > 0 ? 1 : -1;
            // Inside a convex quad every voting edge has the same sign; e.g. for the square
            // (0,0),(10,0),(10,10),(0,10), (5,5) gives +5 on every edge, while (5,−3) gives −3
            // then +5 and is rejected.
            if (sign != 0 && s != sign) return false;
            sign = s;
        }
        // A point that votes on no edge, lying in the slack of every edge, counts as inside.
        return true;
    };
    tapOn(box->pasteBtn());
    const Ink ink = inkOf(inside);
    EXPECT_GT(ink.inside, 100);
    EXPECT_EQ(ink.outside, 0) << "nothing outside the turned label";
}

TEST_F(TextToolTest, AVisibleSelectionElsewhereGivesTheTipAndChangesNothing) {
    startWithTextTool();
    host->typeText("Hi");
    host->advance(0.1);
    tapOn(screen->keyboardView->doneButton());
    auto painting = screen->painting();
    const int w = int(painting->width()), h = int(painting->height());
    // A selection of the painting's top-left 20 × 20 pixels, far from the box.
    std::vector<uint8_t> bytes(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            for (int c = 0; c < 4; ++c)
                bytes[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = 255;
    auto area = WDLayer::area();
    painting->addArea(area);
    painting->setActiveArea(area);
    area->setImageData(std::make_shared<const sys::Data>(bytes.begin(), bytes.end()));
    // Only a visible selection restricts where text may be stamped.
    ASSERT_TRUE(area->visible());

    const int changesBefore = anyChangeCount;
    tapOn(screen->editTextView->pasteBtn());
    EXPECT_EQ(screen->lastTip(),
              sys::localized("Invalid operation, text pasting is not within the selection area!"));
    // The predicate accepts every pixel, so zero means the refused paste left the layer with no
    // ink at all.
    EXPECT_EQ(inkOf([](gfx::Point) { return true; }).inside, 0);
    EXPECT_EQ(anyChangeCount, changesBefore);
}

TEST_F(TextToolTest, AfterASecondInstallTheKeyboardStillClearsThePlaceholder) {
    startWithTextTool();
    tapOn(screen->keyboardView->doneButton());
    // Removes the box so the next clickText installs a fresh one on the new painting.
    screen->textDidDeleted();
    ASSERT_EQ(screen->editTextView, nullptr);

    screen->createNewPainting({800, 600}, true);
    // The new painting loads asynchronously; the main loop is turned until the screen reports
    // ready.
    ASSERT_TRUE(turnMainLoopUntil([this] { return isMainScreenReady(*screen); }, 30));
    host->advance(1);

    screen->clickText();
    ASSERT_NE(screen->editTextView, nullptr);
    EXPECT_EQ(screen->editTextView->label()->text(), "");
    // Once per show: one clearing, one re-layout on hiding.
    host->typeText("A");
    host->advance(0.1);
    EXPECT_EQ(screen->editTextView->label()->text(), "A");
}

TEST_F(TextToolTest, TheKeyboardBarRestylesTheBoxAndATapElsewhereOnlyClosesItsLists) {
    startWithTextTool();
    host->typeText("Hi");
    host->advance(0.1);
    auto& bar = *screen->keyboardView;
    ASSERT_GE(bar.fontNames().size(), 2u);
    // A font choice changes the label's font; the bar's font button reads
    // the family chosen.
    bar.didSelectAtIndex(1, 1);
    const auto& box = screen->editTextView;
    EXPECT_EQ(box->fontName(), bar.fontNames()[1]);
    // The chosen family is expected at size 25.
    EXPECT_EQ(box->label()->font(), gfx::Font::named(bar.fontNames()[1], 25));
    EXPECT_EQ(box->label()->text(), "Hi");
    EXPECT_EQ(bar.fontLabel()->text(), bar.fontNames()[1]);

    // Both lists open; a tap on the canvas closes both and reaches nothing.
    tapOn(bar.fontLabel());
    tapOn(bar.colorView());
    ASSERT_FALSE(bar.fontList()->isHidden());
    ASSERT_FALSE(bar.colorList()->isHidden());
    const gfx::Point boxCentre = box->center();
    const auto strokesBefore = screen->painting()->strokeCount();
    // The drag lands on the canvas while both lists are open; it only closes them, so no stroke is
    // added and the box does not move.
    host->drag({600, 200}, {700, 250});
    host->advance(0.5);
    EXPECT_TRUE(bar.fontList()->isHidden());
    EXPECT_TRUE(bar.colorList()->isHidden());
    EXPECT_EQ(screen->painting()->strokeCount(), strokesBefore) << "no stroke reached the canvas";
    EXPECT_EQ(box->center(), boxCentre);
    // Closing the lists leaves the hidden field first responder, so typing still reaches the box.
    EXPECT_TRUE(screen->inputTextFeild->isFirstResponder());
}

TEST_F(TextToolTest, AColourFromAnotherRoadRecoloursTheTextOnlyWhileTheTextToolIsCurrent) {
    startWithTextTool();
    const auto& box = screen->editTextView;
    EXPECT_EQ(box->label()->textColour(), ui::Colour::black()) << "the paint colour at creation";
    // The brush button still stands selected: the text keeps its colour.
    ASSERT_TRUE(screen->brushTool->isSelected());
    // While the brush button stands selected, a colour from this road leaves the text as it is.
    screen->didSelectColor(WDColor::colorWithRed(0, 1, 0, 1));
    EXPECT_EQ(box->label()->textColour(), ui::Colour::black());
    // Deselecting the brush button lets the same road recolour the text.
    screen->brushTool->setSelected(false);
    screen->didSelectColor(WDColor::colorWithRed(1, 0, 0, 1));
    const ui::Colour shown = box->label()->textColour();
    EXPECT_NEAR(shown.red, 1, 1e-6);
    EXPECT_NEAR(shown.green, 0, 1e-6);
}

TEST_F(TextToolTest, TheBarShowsTheFontAndColourOfTheBoxBeingEdited) {
    startWithTextTool();
    auto& bar = *screen->keyboardView;
    // The box is in the paint colour; the swatch shows it.
    EXPECT_EQ(bar.colorView()->backgroundColour(), screen->editTextView->label()->textColour());
    EXPECT_EQ(bar.fontLabel()->text(), gfx::Font::kSystemFamily) << "the box's font";
    ASSERT_GE(bar.fontNames().size(), 2u);
    bar.didSelectAtIndex(1, 1);
    const ui::Colour blue{0, 0, 1, 1};
    screen->keyboardDidSelectWithColor(blue);

    // A new box after the first is gone: the bar is kept, and shows the new
    // box's font and colour, not the last box's.
    tapOn(screen->editTextView->deleteBtn());
    screen->didSelectColor(WDColor::colorWithRed(0, 0.5, 0, 1));
    screen->clickText();
    host->advance(0.3);
    ASSERT_NE(screen->editTextView, nullptr);
    const ui::Colour green = screen->editTextView->label()->textColour();
    EXPECT_NEAR(green.green, 0.5, 1e-6);
    EXPECT_EQ(bar.colorView()->backgroundColour(), green);
    EXPECT_EQ(bar.fontLabel()->text(), gfx::Font::kSystemFamily);
}

TEST_F(TextToolTest, APaletteChoiceRecoloursTheOpenBoxAndTheSwatch) {
    startWithTextTool();
    // The brush button stands selected: only the palette's own road
    // recolours the text then.
    ASSERT_TRUE(screen->brushTool->isSelected());
    // Opens the palette in a popover; the palette is reached through the popover's navigation
    // controller as its first view controller.
    screen->showColorPicker(screen->colorBtn, 0);
    host->advance(0.5);
    ASSERT_TRUE(screen->popoverController);
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
        screen->popoverController->contentViewController());
    ASSERT_TRUE(navigation && !navigation->viewControllers().empty());
    auto palette =
        std::dynamic_pointer_cast<PXColorViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(palette && palette->colorPickerBlock());
    // Calls the palette's picker block directly, as a tap on a colour would.
    palette->colorPickerBlock()(WDColor::colorWithRed(1, 0.5, 0, 1));
    const ui::Colour orange{1, 0.5, 0, 1};
    EXPECT_EQ(screen->editTextView->label()->textColour(), orange);
    EXPECT_EQ(screen->editTextView->fontColor(), orange);
    EXPECT_EQ(screen->keyboardView->colorView()->backgroundColour(), orange);
    EXPECT_EQ(screen->colorBtn->backgroundColour(), orange);
}

TEST_F(TextToolTest, DeletingTheBoxLeavesTheTextTool) {
    startWithTextTool();
    tapOn(screen->editTextView->deleteBtn());
    EXPECT_EQ(screen->editTextView, nullptr);
    EXPECT_FALSE(screen->inputTextFeild->isFirstResponder());
    EXPECT_EQ(screen->inputTextFeild->text(), "");
    // Either the ruler button is no longer selected or it no longer carries the text tool's tag.
    EXPECT_FALSE(screen->rulerTool->isSelected() && screen->rulerTool->tag() == kTextBrushType);
}

TEST_F(TextToolTest, AKeyboardThatWouldCoverTheBoxPutsItFortyPointsAbove) {
    startWithTextTool();
    const auto& box = screen->editTextView;
    const double h = box->bounds().height();
    // A keyboard whose top edge stands at y = 310.
    sys::NotificationCenter::defaultCenter().post(
        ui::KeyboardWillShowNotification, nullptr,
        sys::Dictionary{{std::string(ui::KeyboardFrameEndUserInfoKey),
                         sys::Value(sys::Rect{{0, 310}, {1024, 458}})}});
    // The box is centred at x = 512 and lifted so its bottom stands 40 above the keyboard's top;
    // e.g. h = 60 gives a centre y of 310 − 30 − 40 = 240.
    EXPECT_EQ(box->center(), (gfx::Point{512, 310 - h / 2 - 40}));
}

} // namespace
} // namespace apptest
