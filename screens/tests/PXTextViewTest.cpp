/*
 * Drives a PXTextView text box in a test window and checks its geometry, font, angle and delegate
 * calls. The fixture puts a 100 × 40 box on a full-window canvas and gives it a Recorder as its
 * delegate. The tests then send synthetic touches and taps and advance the clock between moves, so
 * the box sees timed gestures. twoFingerTurn builds a pinch-and-turn about a point, and handleTurn
 * drags the corner scale handle about the box's centre. The two-finger state is read through
 * PXTextView's static accessors, which the tests expect to return to 1 and 0 once the fingers
 * lift. The last test checks WxStickerHandlerState, whose handler table and use flag decide which
 * handle buttons a box gets.
 */
#include "screens/PXTextView.h"
#include "screens/WxStickerHandlerState.h"

#include "platform/gfx/Text.h"
#include "platform/sys/Localized.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using ui::TouchPhase;
constexpr double kPi = std::numbers::pi;

// Counts delegate calls and keeps the arguments of the latest accept, so taps on the handles can
// be checked by number and by what was passed.
class Recorder : public PXTextViewDelegate {
public:
    int deleted = 0;
    int accepted = 0;
    gfx::ImagePtr image;
    gfx::Rect frame;
    double angle = 0;
    void textDidDeleted() override { ++deleted; }
    void textDidAcceptWithImage(const gfx::ImagePtr& i, const gfx::Rect& f, double a) override {
        ++accepted;
        image = i;
        frame = f;
        angle = a;
    }
};

// The size a box takes for one line of text: the text measured in the 25-point system font, plus
// 20 points in each dimension. A 60 × 30 measure gives 80 × 50.
gfx::Size boxSizeFor(const std::string& text) {
    const gfx::Size s = gfx::measureText(text, gfx::Font::systemFont(25));
    return {s.width + 20, s.height + 20};
}

// A box as the main screen makes it on a 1024-wide pad, over a canvas that
// fills the window.
class PXTextViewTest : public ui::testing::WindowFixture {
protected:
    // The x of 462 is (1024 - 100) / 2, which centres the 100-wide frame at 512. With y 280 and
    // height 40 the centre y is 300, the point the first test expects even after the box resizes
    // for its placeholder.
    void SetUp() override {
        WindowFixture::SetUp();
        canvas = ui::View::create(window->bounds());
        window->addSubview(canvas);
        box = PXTextView::create({(1024 - 100) / 2.0, 280, 100, 40});
        box->setDelegate(recorder);
        canvas->addSubview(box);
        layoutWindows();
    }
    // In window points: where a point of the box (its own coordinates) is.
    gfx::Point inWindow(gfx::Point p) const { return box->convertPointToView(p, nullptr); }
    // Two fingers at distance 2r about the centre c, turned from angle a0
    // to a1 (radians, clockwise on screen), the distance growing by the
    // factor.
    void twoFingerTurn(gfx::Point c, double r, double a0, double a1, double factor = 1,
                       bool lift = true) {
        // A point at angle a and the given radius from c, on the side chosen by sign. The two
        // fingers therefore always sit opposite each other through c.
        auto at = [&](double a, double radius, int sign) {
            return gfx::Point{c.x + sign * radius * std::cos(a), c.y + sign * radius * std::sin(a)};
        };
        // Both fingers first slide 12 points down together, which starts
        // the drag; the turn is about the centre they reach.
        const gfx::Point start = c;
        // The fingers go down 12 points above the centre and then move onto it. This 12-point
        // slide starts the drag before any turn begins.
        c = {c.x, c.y - 12};
        send(1, TouchPhase::Began, at(a0, r, -1));
        send(2, TouchPhase::Began, at(a0, r, 1));
        c = start;
        advance(1.0 / 60);
        // Both fingers go in one dispatch, so the box sees them move together rather than one
        // after the other.
        ui::Application::shared().dispatchTouches(
            {raw(1, TouchPhase::Moved, at(a0, r, -1)), raw(2, TouchPhase::Moved, at(a0, r, 1))});
        const int steps = 30;
        for (int i = 1; i <= steps; ++i) {
            advance(1.0 / 60);
            const double a = a0 + (a1 - a0) * i / steps;
            // Angle and radius change linearly over 30 steps of 1/60 s. With r 20 and factor 2 the
            // radius goes 20.67, 21.33 and so on up to 40, doubling the finger distance.
            const double radius = r * (1 + (factor - 1) * i / steps);
            ui::Application::shared().dispatchTouches(
                {raw(1, TouchPhase::Moved, at(a, radius, -1)),
                 raw(2, TouchPhase::Moved, at(a, radius, 1))});
        }
        // With lift false the fingers stay down, so a test can read the shared gesture state
        // mid-gesture and end the touches itself.
        if (!lift) return;
        // The fingers lift where the last move left them, at angle a1 and the final radius r ×
        // factor.
        ui::Application::shared().dispatchTouches(
            {raw(1, TouchPhase::Ended, at(a1, r * factor, -1)),
             raw(2, TouchPhase::Ended, at(a1, r * factor, 1))});
        advance(0.1);
    }
    // The corner handle dragged about the box's centre: a first small step
    // starts the drag, then the touch turns by `turn` (clockwise on screen)
    // from there, its distance from the centre scaled by the factor.
    void handleTurn(double turn, double factor = 1) {
        const gfx::Point c = box->center();
        const gfx::Rect handle = box->scaleView()->frame();
        const gfx::Point down = box->convertPointToView(handle.center(), canvas.get());
        // r is the handle's distance from the centre, so every later point keeps that radius,
        // scaled by the factor.
        const double r = down.distanceTo(c);
        // Screen y grows downward, so a growing atan2 angle turns clockwise on screen.
        const double a0 = std::atan2(down.y - c.y, down.x - c.x);
        const double first = 12 / r; // 12 points along the arc starts the drag
        auto at = [&](double a, double radius) {
            return gfx::Point{c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
        };
        send(1, TouchPhase::Began, down);
        advance(1.0 / 60);
        send(1, TouchPhase::Moved, at(a0 + first, r));
        const int steps = 30;
        gfx::Point last;
        for (int i = 1; i <= steps; ++i) {
            advance(1.0 / 60);
            // Each step adds 1/30 of the turn and of the radius change. For example, factor 1.5
            // moves the radius from r to 1.5 r by step 30.
            last = at(a0 + first + turn * i / steps, r * (1 + (factor - 1) * i / steps));
            send(1, TouchPhase::Moved, last);
        }
        // The touch ends at the last moved point, so the lift itself adds no motion.
        send(1, TouchPhase::Ended, last);
        advance(0.1);
    }

    ui::ViewPtr canvas;
    std::shared_ptr<PXTextView> box;
    // Made fresh for each test and handed to the box as its delegate in SetUp.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(PXTextViewTest, ANewBoxHoldsThePlaceholderCentredWhereTheScreenAsks) {
    EXPECT_EQ(box->center(), (gfx::Point{512, 300}));
    EXPECT_EQ(box->bounds().size, boxSizeFor(sys::localized("Click Input Text")));
    EXPECT_EQ(box->label()->text(), sys::localized("Click Input Text"));
    EXPECT_EQ(box->label()->bounds(), box->bounds());
    EXPECT_EQ(box->fontSize(), 25);
    EXPECT_TRUE(box->showBorder());
    EXPECT_FALSE(box->inputing());
    EXPECT_EQ(box->textAngle(), 0);
}

TEST_F(PXTextViewTest, SetTextMeasuresOneLineOrWrapsAtFourFifthsOfTheScreen) {
    box->setText("Hi 你好");
    EXPECT_EQ(box->bounds().size, boxSizeFor("Hi 你好"));
    EXPECT_EQ(box->center(), (gfx::Point{512, 300}));
    EXPECT_EQ(box->label()->text(), "Hi 你好");

    std::string line;
    // Adds whole phrases until the line is wider than 964 points. That is wider than the
    // 819.2-point wrap width, four-fifths of 1024, so the text must break into lines.
    while (gfx::measureText(line, gfx::Font::systemFont(25)).width <= 964)
        line += "wrapping words ";
    box->setText(line);
    // The expected size is the text wrapped at 819.2 points, plus the same 20-point padding.
    const gfx::Size wrapped = gfx::measureTextInWidth(line, gfx::Font::systemFont(25), 819.2);
    EXPECT_EQ(box->bounds().size, (gfx::Size{wrapped.width + 20, wrapped.height + 20}));
    EXPECT_LE(box->bounds().width(), 819.2 + 20);
    EXPECT_GT(box->bounds().height(), boxSizeFor("w").height * 1.5) << "more than one line";
    EXPECT_EQ(box->center(), (gfx::Point{512, 300}));
}

TEST_F(PXTextViewTest, NoTextClearsTheLabelAndKeepsTheBox) {
    box->setText("Hello");
    const gfx::Rect before = box->frame();
    // Empty text clears the label but leaves the frame as the last text sized it.
    box->setText("");
    EXPECT_EQ(box->label()->text(), "");
    EXPECT_EQ(box->frame(), before);
}

TEST_F(PXTextViewTest, TwoFingersTurnAQuarterClockwise) {
    box->setText("Hello");
    layoutWindows();
    // A quarter turn about the box's centre, with the fingers 20 points either side and left down
    // so the static state can be read before they lift.
    twoFingerTurn(box->center(), 20, 0, kPi / 2, 1, false);
    EXPECT_TRUE(PXTextView::isTwoFingers());
    // The expected rotation is a quarter turn plus a full turn of 2π.
    EXPECT_NEAR(PXTextView::gestureRotation(), kPi / 2 + 2 * kPi, 1e-5);
    // These are the last moved positions: with c (512, 300), r 20 and angle π/2, the fingers sit
    // at (512, 280) and (512, 320).
    ui::Application::shared().dispatchTouches(
        {raw(1, TouchPhase::Ended, {512, 280}), raw(2, TouchPhase::Ended, {512, 320})});
    advance(0.1);
    EXPECT_NEAR(box->textAngle(), kPi / 2 + 2 * kPi, 1e-5);
    // At rest the shared values are back to nothing.
    EXPECT_FALSE(PXTextView::isTwoFingers());
    EXPECT_EQ(PXTextView::gestureScale(), 1);
    EXPECT_EQ(PXTextView::gestureRotation(), 0);
    // The transform carries the turn only.
    const gfx::AffineTransform t = box->transform();
    // a and b hold the cosine and sine of the turn, times any scale. a ≈ 0 and b ≈ 1 mean a
    // quarter turn at scale 1.
    EXPECT_NEAR(t.a, 0, 1e-5);
    EXPECT_NEAR(t.b, 1, 1e-5);
}

TEST_F(PXTextViewTest, TwoFingersGrowTheBoxByItsFontNotItsTransform) {
    box->setText("Hello");
    layoutWindows();
    const gfx::Size before = box->bounds().size;
    // The fingers spread from 20 to 40 points with no turn, giving scale 2. The 25-point font
    // becomes 50 and the bounds double, while the transform's a stays 1.
    twoFingerTurn(box->center(), 20, 0, 0, 2);
    EXPECT_NEAR(box->viewScale(), 2, 1e-4);
    EXPECT_NEAR(box->fontSize(), 50, 1e-3);
    EXPECT_NEAR(box->bounds().width(), before.width * 2, 1e-3);
    EXPECT_NEAR(box->label()->font().pointSize(), 50, 1e-3);
    EXPECT_NEAR(box->transform().a, 1, 1e-9);
}

TEST_F(PXTextViewTest, SetTextAfterATurnReturnsToTheBaseSize) {
    box->setText("Hello");
    layoutWindows();
    twoFingerTurn(box->center(), 20, 0, kPi / 2, 1.5);
    ASSERT_NE(box->textAngle(), 0);
    // Setting text again drops the earlier turn and growth, even when the text is the same.
    box->setText("Hello");
    EXPECT_EQ(box->textAngle(), 0);
    EXPECT_EQ(box->viewScale(), 1);
    EXPECT_EQ(box->fontSize(), 25);
    EXPECT_TRUE(box->transform().isIdentity());
    EXPECT_EQ(box->bounds().size, boxSizeFor("Hello"));
}

TEST_F(PXTextViewTest, TheCornerHandleTurnsAQuarterCounterClockwiseAsThreeQuarters) {
    box->setText("Hello");
    layoutWindows();
    // The handle turns a quarter counter-clockwise, and the box reports the angle as 3π/2 rather
    // than -π/2.
    handleTurn(-kPi / 2);
    EXPECT_NEAR(box->textAngle(), 3 * kPi / 2, 1e-4);
    EXPECT_NEAR(box->viewScale(), 1, 1e-4);
}

TEST_F(PXTextViewTest, TheCornerHandleSizesTheBox) {
    box->setText("Hello");
    layoutWindows();
    const gfx::Size before = box->bounds().size;
    // The handle's distance grows by 1.5 with no turn, so the font goes from 25 to 37.5.
    handleTurn(0, 1.5);
    EXPECT_NEAR(box->viewScale(), 1.5, 1e-3);
    EXPECT_NEAR(box->fontSize(), 37.5, 1e-2);
    EXPECT_NEAR(box->bounds().width(), before.width * 1.5, 0.1);
}

TEST_F(PXTextViewTest, GrowthStopsWhereTheLabelImageWouldPassTheLimit) {
    box->setText("Hello");
    layoutWindows();
    // A 60-fold drag would pass any image limit. The bounds in pixels (points times screen scale)
    // stop within one pixel below kMaxImageSide.
    handleTurn(0, 60);
    const double scale = ui::Screen::main().scale();
    EXPECT_LE(box->bounds().width() * scale, PXTextView::kMaxImageSide + 1e-3);
    EXPECT_LE(box->bounds().height() * scale, PXTextView::kMaxImageSide + 1e-3);
    EXPECT_GT(box->bounds().width() * scale, PXTextView::kMaxImageSide - 1);
    auto image = box->textImage();
    ASSERT_NE(image, nullptr);
    EXPECT_LE(image->pixelWidth(), 4096u);
}

TEST_F(PXTextViewTest, AHandleDraggedOntoTheCentreChangesNothing) {
    box->setText("Hello");
    layoutWindows();
    const gfx::Point c = box->center();
    const gfx::Point handle = box->convertPointToView(box->scaleView()->frame().center(), nullptr);
    // Dragging the handle onto the centre brings its distance to zero. Scale and angle must stay
    // as they were, with no NaN or infinity in the transform or bounds.
    dragAlong(handle, c, 10);
    advance(0.1);
    EXPECT_EQ(box->viewScale(), 1);
    EXPECT_EQ(box->textAngle(), 0);
    EXPECT_TRUE(std::isfinite(box->transform().a));
    EXPECT_TRUE(std::isfinite(box->bounds().width()));
}

TEST_F(PXTextViewTest, OneFingerMovesTheBoxAndStopsItsCentreAtTheEdges) {
    box->setText("Hello");
    layoutWindows();
    // dragAlong moves 100 points to the right in 10 steps.
    dragAlong(box->center(), {612, 350}, 10);
    advance(0.1);
    // The drag starts 10 points late; the box follows from there.
    EXPECT_NEAR(box->center().x - 512, (100 - 100 / 10.0), 1e-6);
    dragAlong(box->center(), {-400, 300}, 10);
    advance(0.1);
    // The finger goes to x -400, but the centre stops at 0, the canvas's left edge.
    EXPECT_EQ(box->center().x, 0);
}

TEST_F(PXTextViewTest, HandlesStandHalfOutsideAndStillTakeTaps) {
    const auto& state = *WxStickerHandlerState::shareInstance();
    EXPECT_EQ(state.handlerSize(), (gfx::Size{30, 30}));
    const gfx::Rect b = box->bounds();
    // Each handle is 30 × 30 near a corner. Delete starts at (-13, -13), so 13 points of it stand
    // outside the box on each side.
    EXPECT_EQ(box->deleteBtn()->frame(), (gfx::Rect{-13, -13, 30, 30}));
    EXPECT_EQ(box->pasteBtn()->frame(), (gfx::Rect{b.width() - 15, -13, 30, 30}));
    EXPECT_EQ(box->scaleView()->frame(), (gfx::Rect{b.width() - 17, b.height() - 17, 30, 30}));

    // A point of the delete handle outside the box's bounds.
    tapAt(inWindow({-8, -8}));
    EXPECT_EQ(recorder->deleted, 1);

    // The point (width + 8, -8) falls inside the paste handle, which spans from width - 15 to
    // width + 15 across and from -13 to 17 down.
    tapAt(inWindow({b.width() + 8, -8}));
    ASSERT_EQ(recorder->accepted, 1);
    EXPECT_EQ(recorder->frame, box->textFrame());
    ASSERT_NE(recorder->image, nullptr);
    // The stamped image is as many pixels wide as the label is wide in points.
    EXPECT_EQ(recorder->image->pixelWidth(), size_t(box->label()->bounds().width()));
    // A second accept stamps again; the box stays.
    tapAt(inWindow({b.width() + 8, -8}));
    EXPECT_EQ(recorder->accepted, 2);
    EXPECT_EQ(box->superview(), canvas);
}

TEST_F(PXTextViewTest, AcceptTellsTheDelegateAtOnceDuringItsFlash) {
    // Calling clickPasteBtn directly tells the delegate before any time passes.
    box->clickPasteBtn();
    EXPECT_EQ(recorder->accepted, 1);
    EXPECT_EQ(box->alpha(), 0.1);
    // Once kFlashDuration has passed, the box is fully opaque again.
    advance(PXTextView::kFlashDuration + 0.05);
    EXPECT_EQ(box->alpha(), 1);
}

TEST_F(PXTextViewTest, WithoutHandlesTheBoxHasNone) {
    auto& state = *WxStickerHandlerState::shareInstance();
    // The handler state is a shared instance that outlives this test, so it is switched back on
    // right after the bare box is made.
    state.setUseHandler(false);
    auto bare = PXTextView::create({0, 0, 100, 40});
    state.setUseHandler(true);
    EXPECT_EQ(bare->deleteBtn(), nullptr);
    EXPECT_EQ(bare->pasteBtn(), nullptr);
    EXPECT_EQ(bare->scaleView(), nullptr);
}

TEST_F(PXTextViewTest, HidingToolsKeepsTheAcceptHandle) {
    // hideTools hides the delete and scale handles and the border, but keeps the paste handle
    // visible.
    box->hideTools();
    EXPECT_TRUE(box->deleteBtn()->isHidden());
    EXPECT_TRUE(box->scaleView()->isHidden());
    EXPECT_FALSE(box->pasteBtn()->isHidden());
    EXPECT_FALSE(box->showBorder());
    box->showTools();
    EXPECT_FALSE(box->deleteBtn()->isHidden());
    EXPECT_TRUE(box->showBorder());
}

TEST_F(PXTextViewTest, FontNameAndColourRestyleTheLabel) {
    box->setText("Hello");
    box->setFontName(std::string("DejaVu Serif"));
    EXPECT_EQ(box->label()->font().family(), gfx::Font::named("DejaVu Serif", 25).family());
    EXPECT_EQ(box->label()->text(), "Hello");
    box->setFontColor(ui::Colour{1, 0, 0, 1});
    EXPECT_EQ(box->label()->textColour(), (ui::Colour{1, 0, 0, 1}));
    // With no colour given, the label goes back to black.
    box->setFontColor(std::nullopt);
    EXPECT_EQ(box->label()->textColour(), ui::Colour::black());
}

TEST_F(PXTextViewTest, AnotherFontResizesTheBoxToHoldItsText) {
    // One line, and a text long enough to wrap; each in a wider and a
    // narrower family than the system font, at the base size and after
    // the box was grown.
    std::string longText;
    // Text wider than 1100 points at 25 points is sure to wrap.
    while (gfx::measureText(longText, gfx::Font::systemFont(25)).width <= 1100)
        longText += "wrapping words ";
    for (const std::string& text : {std::string("Hello there"), longText})
        for (const char* family : {"DejaVu Sans Mono", "DejaVu Sans Condensed", "DejaVu Serif"})
            for (const bool grown : {false, true}) {
                box->setText(text);
                // Each combination starts from the default font and fresh text, so earlier runs
                // leave nothing behind.
                box->setFontName(std::nullopt);
                if (grown) {
                    layoutWindows();
                    // The grown runs first turn the handle by 0.3 radians and scale it by 1.3, so
                    // the font change happens on a turned, enlarged box.
                    handleTurn(0.3, 1.3);
                }
                // Centre and angle are saved before the family changes; the box must resize around
                // the same centre without turning.
                const gfx::Point centre = box->center();
                const double turn = box->textAngle();
                box->setFontName(std::string(family));
                const auto& label = box->label();
                SCOPED_TRACE(std::string(family) + (grown ? ", grown: " : ": ") + text);
                EXPECT_FALSE(label->isTruncated()) << "the text is cut";
                EXPECT_EQ(label->frame(), box->bounds());
                EXPECT_NEAR(box->center().x, centre.x, 1e-6);
                EXPECT_NEAR(box->center().y, centre.y, 1e-6);
                EXPECT_EQ(box->textAngle(), turn);
            }
}

TEST(WxStickerHandlerStateTest, LookupsAndSettersWorkByType) {
    // A local instance, so changes made here do not reach the shared one that the boxes use.
    WxStickerHandlerState state;
    ASSERT_EQ(state.handlers().size(), 3u);
    EXPECT_EQ(state.handlers()[0]->toolType(), WxStickerHandler::Delete);
    EXPECT_EQ(state.handlers()[1]->toolType(), WxStickerHandler::Paste);
    EXPECT_EQ(state.handlers()[2]->toolType(), WxStickerHandler::Scale);
    EXPECT_EQ(state.undefinedHandler(), nullptr);
    auto icon = gfx::Image::create(gfx::Bitmap(2, 2, gfx::PixelFormat::RGBA8));
    state.setUndefinedHandler(icon);
    // A setter for one type changes only an existing handler of that type; with no Undefined
    // handler, nothing is added.
    EXPECT_EQ(state.undefinedHandler(), nullptr) << "no handler of that type to change";
    // setHandlerWithType adds the missing Undefined handler, making four in total.
    state.setHandlerWithType(icon, WxStickerHandler::Undefined);
    ASSERT_NE(state.undefinedHandler(), nullptr);
    EXPECT_EQ(state.undefinedHandler()->icon(), icon);
    state.setScaleHandler(icon);
    EXPECT_EQ(state.scaleHandler()->icon(), icon);
    EXPECT_EQ(state.handlers().size(), 4u);
}

} // namespace
