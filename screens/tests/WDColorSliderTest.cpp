// The colour slider: its value from touches and colours, its track and the
// shared frame picture.

#include "screens/tests/ColourControlFixture.h"

#include "screens/WDColorIndicator.h"
#include "screens/WDColorSlider.h"
#include "screens/WDInsetView.h"

#include <string>

namespace colourtest {
namespace {

// The slider is placed at (50, 100, 240, 30). The tests below show its track running from x 10 to
// 230, 220 points wide.
class WDColorSliderTest : public ColourControlTest {
protected:
    void SetUp() override {
        ColourControlTest::SetUp();
        slider = place(WDColorSlider::create({50, 100, 240, 30}));
    }
    // The slider's own drawing.
    std::array<int, 4> pixel(int x, int y) {
        // Drawing first, if needed, makes each read see the latest colour, mode and size.
        slider->displayIfNeeded();
        return pixelOf(*slider->contentImage(), x, y);
    }
    // Red + green + blue, used as a rough measure of lightness.
    static int sum(const std::array<int, 4>& p) { return p[0] + p[1] + p[2]; }

    std::shared_ptr<WDColorSlider> slider;
};

TEST_F(WDColorSliderTest, TouchesMapTheInsetTrackFromLeftToRight) {
    // The indicator's centre is the whole point the value reaches; its
    // frame (25 wide) starts on a whole point, half a point left of that.
    struct Case {
        double x; // in the slider
        float value;
        double indicatorLeft;
    };
    // Values follow (x − 10) / 220, clamped to 0–1. For x = 66.1 the value is 0.255, the centre
    // lands on 66, and 66 − 12.5 = 53.5 puts the frame at 54. The x values 0 and −8 both clamp to
    // 0.
    const Case cases[] = {
        {0, 0, -3}, {240, 1, 218}, {120, 0.5f, 108}, {-8, 0, -3}, {66.1, 0.255f, 54},
    };
    // The same table holds reversed or not, so reversing leaves the touch-to-value mapping alone.
    for (bool reversed : {false, true}) {
        slider->setReversed(reversed);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(reversed) + " at " + std::to_string(c.x));
            valueEvents = 0;
            float seen = -1;
            // A fresh handler is added for each case and removed after it, so handlers never pile
            // up across cases.
            slider->addTarget(
                "seen", [&](ui::Control&, const ui::Event*) { seen = slider->floatValue(); },
                ui::ControlEventTouchDown);
            touch(*dispatcher, 1, ui::TouchPhase::Began, {50 + c.x, 115});
            EXPECT_NEAR(slider->floatValue(), c.value, 1e-4);
            EXPECT_NEAR(seen, c.value, 1e-4); // already updated when told
            EXPECT_EQ(slider->indicator()->frame().minX(), c.indicatorLeft);
            touch(*dispatcher, 1, ui::TouchPhase::Ended, {50 + c.x, 115});
            // Each press and lift counts exactly one value event.
            EXPECT_EQ(valueEvents, 1);
            slider->removeTarget("seen", ui::ControlEventTouchDown);
        }
    }
    // Ten points around the bounds still reach the slider.
    EXPECT_TRUE(slider->pointInside({-10, -10}, nullptr));
    // The margin is exactly ten: −10 is inside, −10.5 is not.
    EXPECT_FALSE(slider->pointInside({-10.5, 15}, nullptr));
}

TEST_F(WDColorSliderTest, AColourSetsTheModesComponentWithoutAnEvent) {
    const auto color = WDColor::colorWithHue(0.5, 0.8, 0.6, 0.25);
    struct Case {
        int mode;
        float value;
    };
    // The table lists modes 0, 1, 2, 3, 5, 6 and 8 only. Each reads one component of the colour:
    // hue, saturation, brightness, red, blue, alpha and green.
    const Case cases[] = {{0, 0.5f},          {1, 0.8f},  {2, 0.6f},          {3, color->red()},
                          {5, color->blue()}, {6, 0.25f}, {8, color->green()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        slider->setMode(c.mode);
        slider->setColor(color);
        EXPECT_NEAR(slider->floatValue(), c.value, 1e-6);
        // Reversed mirrors the ramp only.
        slider->setReversed(true);
        slider->setColor(color);
        EXPECT_NEAR(slider->floatValue(), c.value, 1e-6);
        slider->setReversed(false);
    }
    // An unknown mode keeps the value.
    slider->setMode(12);
    slider->setColor(WDColor::blackColor());
    // 0.6 is left from the mode 8 case. For hue 0.5, green equals the brightness 0.6, and the
    // black colour set here is ignored.
    EXPECT_NEAR(slider->floatValue(), 0.6f, 1e-6);
    // Setting a colour never counts a value event.
    EXPECT_EQ(valueEvents, 0);
}

TEST_F(WDColorSliderTest, TheIndicatorShowsAPureHueInHueModeAndAlphaMarksInAlphaMode) {
    slider->setMode(0);
    slider->setColor(WDColor::colorWithHue(0.3, 0.2, 0.4, 0.5));
    const auto& shown = slider->indicator()->color();
    EXPECT_DOUBLE_EQ(shown->saturation(), 1);
    EXPECT_DOUBLE_EQ(shown->brightness(), 1);
    EXPECT_DOUBLE_EQ(shown->alpha(), 1);
    EXPECT_FALSE(slider->indicator()->alphaMode());
    // Switching to alpha mode turns on the indicator's alpha marks before any new colour is set.
    slider->setMode(6);
    EXPECT_TRUE(slider->indicator()->alphaMode());
    slider->setColor(WDColor::colorWithHue(0.3, 0.2, 0.4, 0.5));
    EXPECT_DOUBLE_EQ(slider->indicator()->color()->saturation(), 0.2);
    slider->setReversed(true);
    slider->setColor(WDColor::colorWithHue(0.3, 0.2, 0.4, 0.25));
    // Reversed alpha mode shows 1 − 0.25.
    EXPECT_DOUBLE_EQ(slider->indicator()->color()->alpha(), 0.75);
}

TEST_F(WDColorSliderTest, AnAlphaOnlyChangeMovesTheIndicatorButKeepsTheShading) {
    slider->setMode(6);
    slider->setColor(WDColor::colorWithHue(0.6, 0.7, 0.8, 1));
    // Reading a pixel forces the draw that builds the shading.
    pixel(120, 15);
    EXPECT_EQ(slider->shadingBuildCount(), 1);
    slider->setColor(WDColor::colorWithHue(0.6, 0.7, 0.8, 0.3));
    EXPECT_EQ(slider->indicator()->frame().minX(), 64); // 10 + 0.3 × 220 − 12.5
    pixel(120, 15);
    // The alpha-only change made no new build.
    EXPECT_EQ(slider->shadingBuildCount(), 1);
    // Brightness does change the ramp.
    slider->setColor(WDColor::colorWithHue(0.6, 0.7, 0.5, 0.3));
    pixel(120, 15);
    EXPECT_EQ(slider->shadingBuildCount(), 2);
    // So does a new size, and a new mode.
    slider->setFrame({50, 100, 200, 30});
    pixel(120, 15);
    EXPECT_EQ(slider->shadingBuildCount(), 3);
    slider->setMode(2);
    pixel(120, 15);
    EXPECT_EQ(slider->shadingBuildCount(), 4);
}

TEST_F(WDColorSliderTest, TheComplementaryModesKeepTheirTrackWhateverTheColour) {
    for (int mode : {7, 8, 9}) {
        SCOPED_TRACE(mode);
        slider->setMode(mode);
        slider->setColor(WDColor::colorWithHue(0.1, 0.9, 0.9, 1));
        // The points 14 and 226 lie four points inside the track ends; 120 is its middle.
        const auto left = pixel(14, 15), middle = pixel(120, 15), right = pixel(226, 15);
        slider->setColor(WDColor::colorWithHue(0.7, 0.2, 0.3, 0.5));
        EXPECT_EQ(pixel(14, 15), left);
        EXPECT_EQ(pixel(120, 15), middle);
        EXPECT_EQ(pixel(226, 15), right);
    }
}

TEST_F(WDColorSliderTest, AReversedTrackStartsAtTheRightButTheHuePictureNeverTurns) {
    // Brightness runs from black at the start.
    slider->setMode(2);
    slider->setColor(WDColor::colorWithHue(0.6, 1, 1, 1));
    EXPECT_LT(sum(pixel(14, 15)) + 100, sum(pixel(226, 15)));
    slider->setReversed(true);
    // Reversed, brightness runs the other way, lightest at the left.
    EXPECT_GT(sum(pixel(14, 15)), sum(pixel(226, 15)) + 100);

    // The slider is still reversed here, yet the hue picture shows red at its left.
    slider->setMode(0);
    const auto left = pixel(14, 15);
    EXPECT_GT(left[0], left[2] + 100); // red near hue 0
    slider->setReversed(false);
    EXPECT_EQ(pixel(14, 15), left);
    const auto right = pixel(226, 15);
    EXPECT_GT(right[0], right[1] + 100); // back to red near hue 1
}

TEST(WDColorSliderBorderTest, OneSharedPictureIsRebuiltForAnotherSize) {
    const auto wide = WDColorSlider::borderImage({240, 30});
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->size(), gfx::Size(240, 30));
    // Asking again for the same size returns the same picture object.
    EXPECT_EQ(WDColorSlider::borderImage({240, 30}), wide);
    const auto narrow = WDColorSlider::borderImage({100, 20});
    EXPECT_EQ(narrow->size(), gfx::Size(100, 20));
    // After the narrow picture is built, the wide size gets a new object, so only one size is kept
    // at a time.
    EXPECT_NE(WDColorSlider::borderImage({240, 30}), wide);
}

TEST(WDInsetViewTest, ShadesTheTopEdgeFramesInWhiteAndTakesNoTouches) {
    auto inset = std::make_shared<WDInsetView>(gfx::Rect{0, 0, 60, 60});
    EXPECT_FALSE(inset->isUserInteractionEnabled());
    EXPECT_FALSE(inset->isOpaque());
    inset->displayIfNeeded();
    const gfx::Image& image = *inset->contentImage();
    EXPECT_EQ(image.bitmap().pixel(30, 0)[3], 255); // the white frame
    EXPECT_EQ(image.bitmap().pixel(30, 0)[0], 255);
    // The shade fades downward: near the top edge it is more opaque than further down.
    EXPECT_GT(image.bitmap().pixel(30, 3)[3], image.bitmap().pixel(30, 50)[3]);
    EXPECT_EQ(image.bitmap().pixel(30, 30)[3], 0);
}

} // namespace
} // namespace colourtest
