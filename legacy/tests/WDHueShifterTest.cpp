/*
 * Tests the hue shifter control and several small legacy views through synthetic touches and
 * rendered pictures. The shifter fixture places a 200 × 40 shifter at (100, 200) in the window and
 * counts "moved" events (touch down and drags) and "ended" events (touch up inside or outside).
 * The value tests read those counters after taps and drags. The strip tests render the control and
 * compare the hue of sampled pixels. A second fixture checks the matrix layout, clipping of
 * rounded corners, touch swallowing by the palette background and the etched line's two pixel
 * rows.
 */
#include "legacy/tests/LegacyTestSupport.h"

#include "base/ColorConversion.h"
#include "legacy/widgets/WDEtchedLine.h"
#include "legacy/widgets/WDHueIndicator.h"
#include "legacy/widgets/WDHueShifter.h"
#include "legacy/widgets/WDMatrix.h"
#include "legacy/widgets/WDModalTitleBar.h"
#include "legacy/widgets/WDPaletteBackgroundView.h"
#include "platform/gfx/Path.h"

#include <gtest/gtest.h>

namespace {

using legacytest::WidgetTest;

class WDHueShifterTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        shifter = WDHueShifter::createFromInterfaceFile({100, 200, 200, 40});
        window->addSubview(shifter);
        shifter->addTarget(
            "moved", [this](ui::Control&, const ui::Event*) { ++moves; },
            ui::ControlEventTouchDown | ui::ControlEventTouchDragInside |
                ui::ControlEventTouchDragOutside);
        shifter->addTarget(
            "ended", [this](ui::Control&, const ui::Event*) { ++ends; },
            ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside);
    }
    // Taps at a window x on the shifter's vertical middle (200 + 20) and returns the value it
    // settles on.
    float valueAfterTapAt(double x) {
        tapAt({x, 220});
        return shifter->floatValue();
    }
    std::shared_ptr<WDHueShifter> shifter;
    int moves = 0, ends = 0;
};

TEST_F(WDHueShifterTest, TheValueFollowsTheFingerAlsoJustOutsideTheControl) {
    // Window x 100, 200 and 300 map to values −1, 0 and 1, that is (x − 200)/100. Each tap adds
    // one move, from the touch down, and one end.
    EXPECT_EQ(valueAfterTapAt(100), -1);
    EXPECT_EQ(valueAfterTapAt(200), 0);
    EXPECT_EQ(valueAfterTapAt(300), 1);
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(ends, 3);
    // Up to 10 points outside still starts tracking, and clamps.
    EXPECT_EQ(valueAfterTapAt(91), -1);
    EXPECT_EQ(valueAfterTapAt(309), 1);
    EXPECT_EQ(ends, 5);
    // At 20 points outside nothing tracks, so `ends` stays at 5.
    valueAfterTapAt(80);
    EXPECT_EQ(ends, 5);
    // A drag reports as it goes and once at the end.
    moves = ends = 0;
    // The drag ends at local x 150, so (150 − 100)/100 = 0.5. It produces five move events and a
    // single end.
    dragAlong({150, 220}, {250, 220}, 4);
    EXPECT_EQ(shifter->floatValue(), 0.5f);
    EXPECT_EQ(moves, 5);
    EXPECT_EQ(ends, 1);
}

TEST_F(WDHueShifterTest, ThePointerStaysOnTheControlAndValuesAreStoredUnclamped) {
    const auto& pointer = shifter->indicator();
    ASSERT_TRUE(pointer);
    // At the start the value is 0, and the 32 × 32 pointer is centred at half the width and half
    // the height.
    EXPECT_EQ(pointer->frame().size, (gfx::Size{32, 32}));
    EXPECT_EQ(pointer->center(), (gfx::Point{100, 10}));
    // The pointer's x runs from 1 at −1 to 200 at 1. Values beyond ±1 are stored as given, but the
    // pointer stays at the end it passed.
    shifter->setFloatValue(-1);
    EXPECT_EQ(pointer->center().x, 1);
    shifter->setFloatValue(1);
    EXPECT_EQ(pointer->center().x, 200);
    shifter->setFloatValue(3);
    EXPECT_EQ(shifter->floatValue(), 3);
    EXPECT_EQ(pointer->center().x, 200);
    shifter->setFloatValue(-2.5f);
    EXPECT_EQ(shifter->floatValue(), -2.5f);
    EXPECT_EQ(pointer->center().x, 1);
    // The pointer takes no touches itself, so they reach the shifter underneath.
    EXPECT_FALSE(pointer->isUserInteractionEnabled());
}

TEST_F(WDHueShifterTest, TheStripIsBuiltOnceColumnByColumn) {
    // A width of 200.7 gives a 200-pixel strip. Column i should hold hue i/200 at full saturation
    // and brightness, and be opaque. Row 14 is one sampled row.
    auto strip = WDHueShifter::buildHueImage(200.7);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->pixelWidth(), 200);
    EXPECT_EQ(strip->pixelHeight(), WDHueShifter::kStripHeight);
    for (int i : {0, 33, 67, 100, 150, 199}) {
        float r, g, b;
        hsvToRGB(r, g, b, float(i) / 200, 1, 1);
        const uint8_t* p = strip->bitmap().pixel(i, 14);
        EXPECT_EQ(p[0], uint8_t(r * 255)) << i;
        EXPECT_EQ(p[1], uint8_t(g * 255)) << i;
        EXPECT_EQ(p[2], uint8_t(b * 255)) << i;
        EXPECT_EQ(p[3], 255);
    }
    // Under a point wide there is no strip to build.
    EXPECT_EQ(WDHueShifter::buildHueImage(0.9), nullptr);
    EXPECT_EQ(WDHueShifter::buildHueImage(-5), nullptr);

    // No image exists until the first draw. Drawing again after a value change returns the same
    // image object, so the strip is not rebuilt.
    EXPECT_EQ(shifter->hueImage(), nullptr);
    picture(*shifter);
    const gfx::ImagePtr built = shifter->hueImage();
    ASSERT_TRUE(built);
    shifter->setFloatValue(0.5f);
    picture(*shifter);
    EXPECT_EQ(shifter->hueImage(), built);
}

TEST_F(WDHueShifterTest, AtFullValueTheUpperStripIsShiftedByHalfAndWraps) {
    // The pointer would hide the strips; the test looks at them alone.
    shifter->indicator()->setHidden(true);
    auto hueAt = [](const gfx::ImagePtr& image, int x, int y) {
        const auto p = pixel(image, x, y);
        float h, s, v;
        rgbToHSV(h, s, v, float(p[0]) / 255, float(p[1]) / 255, float(p[2]) / 255);
        return h;
    };
    // The upper strip is sampled at y 7 and the lower at y 32. At value 0 both show the same hue
    // at the same x.
    auto aligned = picture(*shifter);
    for (int x : {20, 120})
        EXPECT_NEAR(hueAt(aligned, x, 7), hueAt(aligned, x, 32), 0.02) << x;
    // Value 1 moves the upper strip by 100 points, half the 200-point width. The hue at x 150
    // above matches x 50 below, and x 20 wraps around to 120.
    shifter->setFloatValue(1);
    auto shifted = picture(*shifter);
    // Upper x shows what the lower strip shows at x − 100 (or x + 100).
    EXPECT_NEAR(hueAt(shifted, 150, 7), hueAt(shifted, 50, 32), 0.02);
    EXPECT_NEAR(hueAt(shifted, 20, 7), hueAt(shifted, 120, 32), 0.02);
}

class WDSmallViewsTest : public WidgetTest {};

// Five cells go into a 2 × 2 matrix, leaving one cell past rows × columns. The gaps come from the
// spare space split into one more gap than there are cells. Cell 0's centre is then (60 + 30, 40 +
// 20), and cell 1 adds a cell and a gap: 60 + 60 + 60 + 30 = 210.
TEST_F(WDSmallViewsTest, TheMatrixSpacesItsCellsEvenlyAsLargeAsTheLast) {
    auto matrix = std::make_shared<WDMatrix>(gfx::Rect{0, 0, 300, 200});
    std::vector<ui::ViewPtr> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(ui::View::create({0, 0, 60, 40}));
    matrix->setRows(2);
    matrix->setColumns(2);
    matrix->setCellViews(cells);
    matrix->layoutIfNeeded();
    // gx = (300 − 120) / 3 = 60, gy = (200 − 80) / 3 = 40.
    EXPECT_EQ(cells[0]->center(), (gfx::Point{90, 60}));
    EXPECT_EQ(cells[1]->center(), (gfx::Point{210, 60}));
    EXPECT_EQ(cells[3]->center(), (gfx::Point{210, 140}));
    // Beyond rows × columns a cell keeps its place.
    EXPECT_EQ(cells[4]->frame(), (gfx::Rect{0, 0, 60, 40}));

    // Four across one row: gx = (300 − 240) / 5 = 12, gy = (200 − 40) / 2.
    matrix->setRows(1);
    matrix->setColumns(4);
    matrix->layoutIfNeeded();
    // The x positions step by cell plus gap, 72 each: 12, 84 and 12 + 3 × 72 = 228. The single
    // row's top is the vertical gap, 80.
    EXPECT_EQ(cells[0]->frame(), (gfx::Rect{12, 80, 60, 40}));
    EXPECT_EQ(cells[1]->frame(), (gfx::Rect{84, 80, 60, 40}));
    EXPECT_EQ(cells[3]->frame(), (gfx::Rect{228, 80, 60, 40}));
    // New cells replace the old ones as subviews.
    auto only = ui::View::create({0, 0, 10, 10});
    matrix->setCellViews({only});
    EXPECT_EQ(cells[0]->superview(), nullptr);
    EXPECT_EQ(only->superview(), matrix);
    // Zero rows lay out nothing.
    matrix->setRows(0);
    only->setFrame({5, 5, 10, 10});
    matrix->layoutIfNeeded();
    EXPECT_EQ(only->frame(), (gfx::Rect{5, 5, 10, 10}));
}

TEST_F(WDSmallViewsTest, RoundedCornersAreClippedOnlyWhereChosen) {
    // Each view is made and set before it first draws, as its owner does.
    auto drawn = [](bool titleBar, float radius, unsigned corners) {
        ui::ViewPtr view;
        if (titleBar) {
            auto bar = WDModalTitleBar::createFromInterfaceFile({0, 0, 200, 44});
            bar->setCornerRadius(radius);
            bar->setRoundedCorners(corners);
            view = bar;
        } else {
            auto panel = WDPaletteBackgroundView::createFromInterfaceFile({0, 0, 200, 44});
            panel->setCornerRadius(radius);
            panel->setRoundedCorners(corners);
            view = panel;
        }
        auto holder = ui::View::create({0, 0, 200, 44});
        holder->setBackgroundColour(ui::Colour{1, 0, 0, 1});
        holder->addSubview(view);
        return picture(*holder);
    };
    // Pixels compare as RGBA bytes.
    const std::array<int, 4> red{255, 0, 0, 255};
    for (bool titleBar : {true, false}) {
        // Red shows through the rounded top corners; the bottom ones are square.
        auto rounded = drawn(titleBar, 10, gfx::TopLeft | gfx::TopRight);
        EXPECT_EQ(pixel(rounded, 0, 0), red) << titleBar;
        EXPECT_EQ(pixel(rounded, 199, 0), red) << titleBar;
        EXPECT_NE(pixel(rounded, 0, 43), red) << titleBar;
        EXPECT_NE(pixel(rounded, 199, 43), red) << titleBar;
        EXPECT_NE(pixel(rounded, 100, 22), red) << titleBar;
        // No radius, or no corner chosen: a plain rectangle.
        for (auto [radius, corners] : {std::pair{0.0f, unsigned(gfx::AllCorners)}, {10.0f, 0u}}) {
            auto plain = drawn(titleBar, radius, corners);
            EXPECT_NE(pixel(plain, 0, 0), red) << titleBar;
        }
    }
}

// A control spanning the window lies behind a panel covering 100–300 × 100–200.
TEST_F(WDSmallViewsTest, ThePanelBackgroundSwallowsItsTouches) {
    auto behind = std::make_shared<ui::Control>(window->bounds());
    int taps = 0;
    behind->addTarget(
        "tap", [&](ui::Control&, const ui::Event*) { ++taps; }, ui::ControlEventTouchUpInside);
    window->addSubview(behind);
    auto panel = WDPaletteBackgroundView::createFromInterfaceFile({100, 100, 200, 100});
    window->addSubview(panel);
    // The tap inside the panel never reaches the control. The tap outside, at (500, 500), reaches
    // it once.
    tapAt({150, 150});
    EXPECT_EQ(taps, 0);
    tapAt({500, 500});
    EXPECT_EQ(taps, 1);
}

TEST_F(WDSmallViewsTest, TheEtchedLineIsADarkPixelOverALightOne) {
    auto holder = ui::View::create({0, 0, 40, 4});
    holder->setBackgroundColour(ui::Colour::grey(0.75));
    holder->addSubview(std::make_shared<WDEtchedLine>(gfx::Rect{0, 0, 40, 2}));
    // The profile is set before reading the scale, so the picture is taken at the pad's device
    // scale.
    ui::Screen::main().setProfile(ui::DeviceProfile::pad());
    const double scale = ui::Screen::main().scale();
    auto image = picture(*holder, scale);
    // One device pixel each: dark first, light second, then the background.
    const int dark = pixel(image, 10, 0)[0], light = pixel(image, 10, 1)[0],
              ground = pixel(image, 10, 3)[0];
    EXPECT_LT(dark, ground);
    EXPECT_GT(light, ground);
    // Row 2 matches the background, so the line draws nothing below its first two device pixels.
    EXPECT_EQ(pixel(image, 10, 2)[0], ground);
}

} // namespace
