/*
 * Launches the real PXCanvasViewController as the root of a window in a headless host and checks
 * the brush slider panel on its left edge. The checks cover the panel's size and place on pad and
 * phones, its slide on and off the edge, what its two sliders write into the current brush, when a
 * painting touch sends it away, and the ruler and compasses guides. ScreenDelegate builds the
 * window and controller when the host launches. MainScreenTest::start resets the shared
 * WDActiveState and launches, then by default waits for the start-up painting and hides the panel.
 * Every test calls start first, and the shared state is reset again on teardown, so brush values
 * do not carry over between tests.
 */
#include "app/PXCanvasViewController.h"
#include "canvas/WDCanvas.h"

#include "app/ApplicationRun.h"
#include "app/tests/ToolBarScreenFixture.h"

#include "base/DeviceData.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "canvas/PXCompasses.h"
#include "canvas/PXRulerView.h"
#include "canvas/WDBrushSizeOverlay.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "screens/PXSlider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

class ScreenDelegate : public ui::ApplicationDelegate {
public:
    // Runs when the host launches. The controller becomes the window's root, and both are kept in
    // fields so that the fixture can reach the controller once the launch returns.
    bool didFinishLaunching(ui::Application&) override {
        DeviceData::Instance()->updateSafeArea();
        window = ui::Window::create();
        controller = std::make_shared<PXCanvasViewController>();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PXCanvasViewController> controller;
};

// The main screen in a headless host, pad or phone.
class MainScreenTest : public ::testing::Test {
protected:
    // With `settle`, the start-up painting is installed before the test
    // goes on; without, the test sees the screen as its view loaded.
    void start(const ui::DeviceProfile& profile, bool settle = true) {
        // Reset before launching, so that a brush or value left by an earlier test does not reach
        // this screen.
        WDActiveState::resetSharedForTesting();
        apptest::startQuietly();
        host = std::make_unique<host::HeadlessHost>(profile);
        app = std::make_shared<ScreenDelegate>();
        host->launch(app);
        // Running until idle lets the launch build the controller's view, so the slider panel
        // exists by the time of the assert below.
        host->runUntilIdle();
        screen = app->controller;
        ASSERT_TRUE(screen->brushSliderView);
        // The start-up painting's installation chooses a brush, which
        // brings the panel up: let it finish, then start from a hidden
        // panel.
        if (!settle) return;
        // Waits, bounded by the 30 given to turnMainLoopUntil, until the canvas exists and the
        // screen is editing. One more second then lets the panel's slide finish before it is
        // hidden.
        ASSERT_TRUE(turnMainLoopUntil([&] { return screen->canvas() && screen->isEditing(); }, 30));
        host->advance(1);
        screen->setIsShowSlider(false);
        host->advance(0.5);
    }
    void TearDown() override {
        // The controller and delegate are released before the host that runs them; the shared
        // state is then reset for the next test.
        screen.reset();
        app.reset();
        host.reset();
        WDActiveState::resetSharedForTesting();
    }
    // Shows the panel and lets the slide finish.
    void showSliders() {
        screen->setIsShowSlider(true);
        host->advance(0.5);
    }
    // The point of a slider at a fraction of its track from its left
    // (maximum) end, on the screen.
    gfx::Point onTrack(const PXSlider& slider, double fraction) const {
        // Six points are kept free at each end of the track. On a 180-wide slider, fraction 0.5
        // gives x = 6 + 0.5 * 168 = 90, which is then converted to window coordinates through the
        // panel's turn.
        const double x = 6 + fraction * (slider.bounds().width() - 12);
        return slider.convertPointToView({x, slider.bounds().height() / 2}, nullptr);
    }
    // Read afresh on each call, so that checks made after touches see the shared state's current
    // brush.
    std::shared_ptr<WDBrush> brush() const { return WDActiveState::sharedInstance().brush(); }

    std::unique_ptr<host::HeadlessHost> host;
    std::shared_ptr<ScreenDelegate> app;
    std::shared_ptr<PXCanvasViewController> screen;
};

TEST_F(MainScreenTest, PadPanelStandsUprightOffTheLeftEdgeUntilShown) {
    // Started without settling, so the panel is seen as the view built it, before any brush choice
    // brings it up.
    start(ui::DeviceProfile::pad(), false);
    const auto& panel = *screen->brushSliderView;
    // The bounds are 375 by 42 but the frame is 42 by 375: the panel is turned a quarter turn, so
    // its sliders run up and down on the screen.
    EXPECT_EQ(panel.bounds().size, gfx::Size(375, 42));
    EXPECT_NEAR(panel.frame().size.width, 42, 1e-9);
    EXPECT_NEAR(panel.frame().size.height, 375, 1e-9);
    // Before it is first shown, the centre stands at x -31, so the 42-wide frame ends at -10. The
    // y of 440.5 is 768 - 140 - 187.5, where 187.5 is half the panel's length.
    EXPECT_EQ(panel.center(), gfx::Point(-31, 440.5));
    EXPECT_EQ(screen->brushSizeSlider->frame(), gfx::Rect(6, 6, 180, 30));
    EXPECT_EQ(screen->brushAlphaSlider->frame(), gfx::Rect(189, 6, 180, 30));
    EXPECT_TRUE(screen->brushSizeSlider->reversed());
    EXPECT_EQ(screen->brushSizeSlider->mode(), 10);
    EXPECT_EQ(screen->brushAlphaSlider->mode(), 6);
    EXPECT_EQ(screen->brushSizeView->frame(), gfx::Rect(432, 304, 160, 160));
    EXPECT_TRUE(screen->brushSizeView->isHidden());
    EXPECT_FALSE(screen->isShowSlider());

    // The size slider is the upper one on the screen.
    EXPECT_LT(onTrack(*screen->brushSizeSlider, 0.5).y, onTrack(*screen->brushAlphaSlider, 0.5).y);

    showSliders();
    // Shown, a centre at x 21 puts the frame's left edge at 0, and presentedCenter agrees once the
    // slide is done. The bottom edge is then 440.5 + 187.5 = 628 = 768 - 140.
    EXPECT_EQ(screen->brushSliderView->center(), gfx::Point(21, 440.5));
    EXPECT_EQ(screen->brushSliderView->presentedCenter(), gfx::Point(21, 440.5));
    // Its bottom edge 140 points above the bottom of the view.
    EXPECT_DOUBLE_EQ(screen->brushSliderView->frame().maxY(), 768 - 140);
    screen->setIsShowSlider(false);
    host->advance(0.5);
    // Hidden after being shown, the centre stands at -23, so the frame ends at -2, still past the
    // left edge.
    EXPECT_EQ(screen->brushSliderView->center(), gfx::Point(-23, 440.5));
}

TEST_F(MainScreenTest, TheShownPanelIsOnTheScreen) {
    start(ui::DeviceProfile::pad());
    WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(0, 0, 1, 1));
    screen->setSlidersColor(WDActiveState::sharedInstance().paintColor());
    // Renders a fresh frame on each call, so the same point can be read before and after the panel
    // moves.
    auto pixel = [&](gfx::Point p) {
        auto frame = host->renderFrame();
        EXPECT_TRUE(frame.ok());
        const uint8_t* px = (*frame)->bitmap().pixel(int(p.x), int(p.y));
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    // Beside the tapering stroke, and on it, where the shown panel stands.
    showSliders();
    const auto& slider = *screen->brushSizeSlider;
    // Both points lie 90 along the size slider: one at y 3 near its edge, the other at y 15, the
    // middle of its 30-point height.
    const gfx::Point beside = slider.convertPointToView({90, 3}, nullptr);
    const gfx::Point on = slider.convertPointToView({90, 15}, nullptr);
    EXPECT_EQ(pixel(beside), (std::array<int, 3>{255, 255, 255}));
    // The middle shows the paint colour set above, pure blue.
    EXPECT_EQ(pixel(on), (std::array<int, 3>{0, 0, 255}));
    screen->setIsShowSlider(false);
    host->advance(0.5);
    // Gone: what lies under the panel shows at both points.
    EXPECT_EQ(pixel(on), pixel(beside));
    // This second check rules out both points still showing the blue panel.
    EXPECT_NE(pixel(on), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(MainScreenTest, PhonePanelSizes) {
    start(ui::DeviceProfile::phone());
    // On the phone the panel is 315 by 37 and the size slider 150 by 25.
    EXPECT_EQ(screen->brushSliderView->bounds().size, gfx::Size(315, 37));
    EXPECT_EQ(screen->brushSizeSlider->frame(), gfx::Rect(6, 6, 150, 25));
    showSliders();
    // An x of 18.5 is half of the 37-point depth, which puts the left edge at 0; the y of 564.5 is
    // 812 - 90 - 157.5.
    EXPECT_EQ(screen->brushSliderView->center(), gfx::Point(18.5, 564.5));
    EXPECT_DOUBLE_EQ(screen->brushSliderView->frame().maxY(), 812 - 90);
}

TEST_F(MainScreenTest, SmallPhoneSitsSixtyPointsUp) {
    ui::DeviceProfile profile = ui::DeviceProfile::phone();
    profile.size = {320, 568};
    profile.safeAreaInsets = {20, 0, 0, 0};
    start(profile);
    showSliders();
    // The 320 by 568 phone keeps 60 points below the panel rather than the phone's 90.
    EXPECT_DOUBLE_EQ(screen->brushSliderView->frame().maxY(), 568 - 60);
}

TEST_F(MainScreenTest, DraggingTheSizeSliderDownWritesMaximumThenMinimum) {
    start(ui::DeviceProfile::pad());
    auto b = brush();
    ASSERT_TRUE(b && b->weight() && b->sizeProperty());
    // The brush's ranges are loaded into the sliders first, so that the ends of the track map to
    // the size property's maximum and minimum.
    screen->loadSliderRanges(*b);
    showSliders();
    const float maximum = b->sizeProperty()->maximumValue();
    const float minimum = b->sizeProperty()->minimumValue();
    ASSERT_LT(minimum, maximum);

    // Every tracking event writes both; record them through the overlay's
    // value as the drag goes.
    std::vector<std::pair<float, float>> written;
    // Records weight and size on touch down and on drags. Touch end is not in the mask, so only
    // the down and the ten moves are recorded, giving 11 pairs.
    screen->brushSizeSlider->addTarget(
        "record",
        [&](ui::Control&, const ui::Event*) {
            written.emplace_back(brush()->weight()->value(), brush()->sizeProperty()->value());
        },
        ui::ControlEventTouchDown | ui::ControlEventTouchDragInside |
            ui::ControlEventTouchDragOutside);
    const gfx::Point top = onTrack(*screen->brushSizeSlider, 0);
    const gfx::Point bottom = onTrack(*screen->brushSizeSlider, 1);
    // The slider is reversed and turned, so its left end (fraction 0) is at the top of the screen
    // and holds the maximum.
    ASSERT_LT(top.y, bottom.y);

    // Touch down at the top writes the maximum into both weight and size, and the size overlay
    // appears showing it.
    host->touches({{1, ui::TouchPhase::Began, top, host->clock().now()}});
    EXPECT_FLOAT_EQ(brush()->weight()->value(), maximum);
    EXPECT_FLOAT_EQ(brush()->sizeProperty()->value(), maximum);
    EXPECT_FALSE(screen->brushSizeView->isHidden());
    EXPECT_FLOAT_EQ(screen->brushSizeView->value(), maximum);
    // Ten moves of a tenth of the track each, one host step apart, end at the bottom, which writes
    // the minimum.
    for (int i = 1; i <= 10; ++i) {
        host->advance(host::HeadlessHost::kStep);
        const gfx::Point p{top.x, top.y + (bottom.y - top.y) * i / 10};
        host->touches({{1, ui::TouchPhase::Moved, p, host->clock().now()}});
    }
    EXPECT_FLOAT_EQ(brush()->weight()->value(), minimum);
    EXPECT_FLOAT_EQ(brush()->sizeProperty()->value(), minimum);
    host->touches({{1, ui::TouchPhase::Ended, bottom, host->clock().now()}});
    EXPECT_TRUE(screen->brushSizeView->isHidden());
    ASSERT_EQ(written.size(), 11u);
    // Weight and size are equal at every recorded event.
    for (const auto& [weight, size] : written)
        EXPECT_FLOAT_EQ(weight, size);
}

TEST_F(MainScreenTest, TheOpacitySliderWritesTheAlphaProperty) {
    start(ui::DeviceProfile::pad());
    auto b = brush();
    ASSERT_TRUE(b && b->alphaProperty());
    screen->loadSliderRanges(*b);
    showSliders();
    // Kept to check that dragging opacity leaves intensity alone; a brush without intensity skips
    // that check.
    const float intensityBefore = b->intensity() ? b->intensity()->value() : 0;
    // Mid-drag the overlay shows the size, its preview faded to the opacity.
    const float midway =
        b->alphaProperty()->maximumValue() * 0.5f + b->alphaProperty()->minimumValue() * 0.5f;
    // Touching the middle of the track writes the value halfway between the alpha property's
    // maximum and minimum.
    const gfx::Point half = onTrack(*screen->brushAlphaSlider, 0.5);
    host->touches({{3, ui::TouchPhase::Began, half, host->clock().now()}});
    EXPECT_FALSE(screen->brushSizeView->isHidden());
    EXPECT_FLOAT_EQ(brush()->alphaProperty()->value(), midway);
    // The overlay keeps showing the size slider's value while opacity changes; only its preview is
    // faded to the new opacity.
    EXPECT_FLOAT_EQ(screen->brushSizeView->value(), screen->brushSizeSlider->value());
    ASSERT_TRUE(screen->brushSizeView->preview());
    EXPECT_FLOAT_EQ(screen->brushSizeView->preview()->alpha(), midway);
    host->touches({{3, ui::TouchPhase::Ended, half, host->clock().now()}});
    EXPECT_TRUE(screen->brushSizeView->isHidden());

    // Dragging to the right end (fraction 1) writes the minimum opacity. The drag ends with the
    // finger lifted, so the overlay is hidden again.
    host->drag(onTrack(*screen->brushAlphaSlider, 0.1), onTrack(*screen->brushAlphaSlider, 1));
    EXPECT_FLOAT_EQ(brush()->alphaProperty()->value(), brush()->alphaProperty()->minimumValue());
    if (b->intensity()) {
        EXPECT_EQ(b->intensity()->value(), intensityBefore);
    }
    EXPECT_TRUE(screen->brushSizeView->isHidden());
}

TEST_F(MainScreenTest, APaintingTouchInThePanelsBandSendsItAway) {
    start(ui::DeviceProfile::pad());
    // The band: x < 105, 440.5 ± (187.5 + 10), all strict.
    struct Case {
        gfx::Point point;
        bool hides;
    };
    // Each edge of the band is checked from both sides. At x, 105 stays and 104 hides. At the top,
    // 243 = 440.5 - 197.5 stays and 243.5 hides. At the bottom, 638 = 440.5 + 197.5 stays and
    // 637.5 hides. (0, 700), below the band, stays.
    const Case cases[] = {
        {{105, 440.5}, false}, {{104, 440.5}, true}, {{50, 243}, false}, {{50, 243.5}, true},
        {{50, 637.5}, true},   {{50, 638}, false},   {{0, 700}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        showSliders();
        // isShowSlider changes at once; the slide off then takes the half second advanced below
        // and ends at centre x -23.
        screen->sliderShouldHideWithPoint(c.point);
        EXPECT_EQ(screen->isShowSlider(), !c.hides);
        host->advance(0.5);
        if (c.hides) {
            EXPECT_EQ(screen->brushSliderView->center().x, -23);
        }
    }
    // A hidden panel stays as it is.
    screen->setIsShowSlider(false);
    // A point inside the band leaves a hidden panel hidden, with nothing toggled.
    screen->sliderShouldHideWithPoint({10, 440});
    EXPECT_FALSE(screen->isShowSlider());
}

TEST_F(MainScreenTest, APaintingTouchOnTheCanvasTestsTheBand) {
    start(ui::DeviceProfile::pad());
    // The canvas has to be editing for its touches to reach the band test.
    ASSERT_TRUE(turnMainLoopUntil([&] { return screen->canvas() && screen->isEditing(); }, 30));
    host->advance(1);
    showSliders();
    // A tap at x 105, on the band's edge, leaves the panel shown. One point inside, at 104, sends
    // it away through the canvas's own touch handling.
    host->tap({105, 440.5});
    EXPECT_TRUE(screen->isShowSlider());
    host->tap({104, 440.5});
    EXPECT_FALSE(screen->isShowSlider());
    host->advance(0.5);
    EXPECT_EQ(screen->brushSliderView->center(), gfx::Point(-23, 440.5));
}

TEST_F(MainScreenTest, ThePanelKeepsItsPlaceThroughWindowResizes) {
    start(ui::DeviceProfile::pad());
    auto panel = screen->brushSliderView;
    // Its centre on the left edge when shown (21), off it when hidden (-31),
    // 187.5 + 140 points above the bottom.
    auto expectPanel = [&](bool shown, double height) {
        // The same panel object has to survive the resizes, not be rebuilt.
        EXPECT_EQ(screen->brushSliderView, panel);
        EXPECT_EQ(screen->isShowSlider(), shown);
        // The centre's x is 21 when shown and -31 when hidden, and y follows the new height: 800 -
        // 187.5 - 140 = 472.5 for the 800-high window.
        EXPECT_EQ(panel->center(), gfx::Point(shown ? 21 : -31, height - 187.5 - 140));
        // Converted to window coordinates so that the check uses the turned panel's real edge.
        const gfx::Rect onScreen = panel->convertRectToView(panel->bounds(), nullptr);
        if (shown)
            EXPECT_NEAR(onScreen.minX(), 0, 1e-6);
        else
            EXPECT_LT(onScreen.maxX(), 0);
    };
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        screen->setIsShowSlider(shown);
        host->advance(0.5);
        const gfx::Point shownCentre = panel->center();
        for (const gfx::Size size : {gfx::Size{1200, 800}, gfx::Size{1024, 768}}) {
            host->resize(size);
            host->advance(0.5);
            expectPanel(shown, size.height);
            // The size overlay stays at the centre of the view at each size.
            EXPECT_EQ(screen->brushSizeView->center(), gfx::Point(size.width / 2, size.height / 2));
        }
        // Back at 1024 by 768, a shown panel returns to where it was. A hidden one stands at -31
        // even though hiding had put it at -23.
        EXPECT_EQ(panel->center(), shown ? shownCentre : gfx::Point(-31, shownCentre.y));
    }
}

TEST_F(MainScreenTest, ColourAndBrushValuesReachTheSliders) {
    start(ui::DeviceProfile::pad());
    auto b = brush();
    ASSERT_TRUE(b && b->alphaProperty() && b->weight());
    screen->loadSliderRanges(*b);
    const auto color = WDColor::colorWithHue(0.3, 0.8, 0.9, 0.5);
    screen->setSlidersColor(color);
    EXPECT_EQ(screen->brushSizeSlider->color(), color);
    EXPECT_EQ(screen->brushAlphaSlider->color(), color);
    // The opacity slider shows the brush's opacity, not the colour's alpha.
    EXPECT_FLOAT_EQ(screen->brushAlphaSlider->value(), b->alphaProperty()->value());
    b->weight()->setValue(b->sizeProperty()->minimumValue());
    screen->updateBrushSliders();
    EXPECT_FLOAT_EQ(screen->brushSizeSlider->value(), b->weight()->value());
}

TEST_F(MainScreenTest, TheColourButtonsLongPressTakesTheSlidersWithTheInterface) {
    start(ui::DeviceProfile::pad());
    // A 50-point view at (900, 700) is set as colorBtn and added to the screen, and it is given a
    // long-press recognizer that calls longPressInterfaceBtn.
    auto button = ui::View::create({900, 700, 50, 50});
    screen->colorBtn = button;
    screen->view()->addSubview(button);
    // Captured weakly so that the recognizer, held by a view inside the controller's view, does
    // not keep the controller alive. A released controller simply skips the call.
    std::weak_ptr<PXCanvasViewController> weak = screen;
    int calls = 0;
    button->addGestureRecognizer(
        std::make_shared<ui::LongPressGestureRecognizer>([weak, &calls](ui::GestureRecognizer& g) {
            ++calls;
            if (auto self = weak.lock()) self->longPressInterfaceBtn(g);
        }));
    const gfx::Point at{925, 725};
    // The finger is held for a second before a one-point move, so the recognizer begins and then
    // reports later phases. runUntilIdle lets the work started by the press finish.
    auto longPress = [&] {
        host->touches({{7, ui::TouchPhase::Began, at, host->clock().now()}});
        host->advance(1.0);
        host->touches({{7, ui::TouchPhase::Moved, {926, 725}, host->clock().now()}});
        host->advance(0.1);
        host->touches({{7, ui::TouchPhase::Ended, {926, 725}, host->clock().now()}});
        host->runUntilIdle();
    };

    // Shown interface: the press hides it, the sliders go with it, and the
    // button remembers that it did this. Only the beginning counts.
    showSliders();
    longPress();
    // The callback runs at least twice, yet the interface changes only once, as the single state
    // change below shows.
    EXPECT_GE(calls, 2);
    EXPECT_FALSE(screen->isShowSlider());
    // The button's tag records that the press hid the interface; it goes back to 0 when the next
    // press brings the interface back.
    EXPECT_EQ(button->tag(), 1);

    // Hidden interface: the press brings the interface and the sliders back.
    screen->setInterfaceMode(0);
    longPress();
    EXPECT_TRUE(screen->isShowSlider());
    EXPECT_EQ(button->tag(), 0);
}

TEST_F(MainScreenTest, GuidesAreMadeHiddenAndShownOneAtATime) {
    start(ui::DeviceProfile::pad(), false);
    auto ruler = screen->rulerView();
    auto compasses = screen->compassesView();
    ASSERT_TRUE(ruler && compasses);
    // The ruler is 1664 by 140, centred on the 1024 by 768 view and turned 45 degrees. The
    // compasses are 180 by 180 at the same centre.
    EXPECT_EQ(ruler->bounds().size, gfx::Size(1664, 140));
    EXPECT_EQ(ruler->center(), gfx::Point(512, 384));
    EXPECT_NEAR(ruler->rotaion(), std::numbers::pi / 4, 1e-15);
    EXPECT_EQ(compasses->bounds().size, gfx::Size(180, 180));
    EXPECT_EQ(compasses->center(), gfx::Point(512, 384));
    EXPECT_TRUE(ruler->isHidden());
    EXPECT_TRUE(compasses->isHidden());
    // Right above the separator: the compasses, then the ruler. The canvas,
    // which the start-up install may put above the separator at any turn of
    // the loop, goes under them and is left out of the order.
    std::vector<ui::ViewPtr> views;
    for (const auto& view : screen->view()->subviews())
        if (view != screen->canvas()) views.push_back(view);
    const auto at = [&](const ui::ViewPtr& v) { return std::find(views.begin(), views.end(), v); };
    // Positions are compared in the list with the canvas left out: the compasses sit directly
    // above the separator and the ruler directly above them.
    EXPECT_EQ(at(compasses), at(screen->separatorView) + 1);
    EXPECT_EQ(at(ruler), at(screen->separatorView) + 2);

    // Type 2080 shows the ruler only, 2081 the compasses only, and -1 neither, so at most one
    // guide is shown at a time.
    screen->showGuideForBrushType(2080);
    EXPECT_FALSE(ruler->isHidden());
    EXPECT_TRUE(compasses->isHidden());
    screen->showGuideForBrushType(2081);
    EXPECT_TRUE(ruler->isHidden());
    EXPECT_FALSE(compasses->isHidden());
    screen->showGuideForBrushType(-1);
    EXPECT_TRUE(ruler->isHidden());
    EXPECT_TRUE(compasses->isHidden());

    // A new size re-centres them and keeps their angle and visibility.
    screen->showGuideForBrushType(2080);
    // Rebuilding for 768 by 1024 keeps the same ruler object and moves both guides to the new
    // centre, (384, 512).
    screen->loadUIWithInterfaceSize({768, 1024});
    EXPECT_EQ(screen->rulerView(), ruler);
    EXPECT_EQ(ruler->center(), gfx::Point(384, 512));
    EXPECT_EQ(compasses->center(), gfx::Point(384, 512));
    EXPECT_NEAR(ruler->rotaion(), std::numbers::pi / 4, 1e-15);
    EXPECT_FALSE(ruler->isHidden());
}

TEST_F(MainScreenTest, AStrokeThatStartsNearTheShownRulerIsPulledOntoIt) {
    start(ui::DeviceProfile::pad());
    ASSERT_TRUE(turnMainLoopUntil([&] { return screen->canvas() && screen->isEditing(); }, 30));
    host->advance(1);
    auto ruler = screen->rulerView();
    screen->showGuideForBrushType(2080);
    // The ruler has to be on for the canvas to pull strokes onto it.
    ASSERT_TRUE(ruler->rulerOn());
    // 100 points across the 45° ruler from its centre, beyond its edge at 70.
    const double d = 100 / std::sqrt(2.0);
    const gfx::Point down{512 + d, 384 - d};
    host->touches({{5, ui::TouchPhase::Began, down, host->clock().now()}});
    // Eight moves of 15 points along (1, 1), parallel to the ruler, each one host step apart.
    for (int i = 1; i <= 8; ++i) {
        host->advance(host::HeadlessHost::kStep);
        host->touches(
            {{5, ui::TouchPhase::Moved, {down.x + 15 * i, down.y + 15 * i}, host->clock().now()}});
    }
    // The canvas found the screen's ruler: it marks the stroke on it.
    EXPECT_TRUE(ruler->inDraw());
    // While the stroke is drawn the ruler is dimmed to 0.7 and has a start and an end marked.
    // After the touch ends it returns to full alpha and stays shown.
    EXPECT_DOUBLE_EQ(ruler->alpha(), 0.7);
    EXPECT_NE(ruler->start(), ruler->end());
    host->touches({{5, ui::TouchPhase::Ended, {down.x + 120, down.y + 120}, host->clock().now()}});
    host->advance(0.5);
    EXPECT_DOUBLE_EQ(ruler->alpha(), 1.0);
    EXPECT_FALSE(ruler->isHidden());
}

} // namespace
