// The hue ring, its indicator and the picture turn the hue strip uses.

#include "screens/tests/ColourControlFixture.h"

#include "screens/ImageWithDegree.h"
#include "screens/WDColorIndicator.h"
#include "screens/WDColorWheel.h"

#include <string>

namespace colourtest {
namespace {

class WDColorWheelTest : public ColourControlTest {
protected:
    void SetUp() override {
        ColourControlTest::SetUp();
        wheel = place(WDColorWheel::create({100, 50, 200, 200}));
    }
    // A point of the ring's own space, in root coordinates.
    static gfx::Point at(double x, double y) { return {100 + x, 50 + y}; }
    gfx::Point indicatorCentre() const { return wheel->indicator()->center(); }

    std::shared_ptr<WDColorWheel> wheel;
};

TEST_F(WDColorWheelTest, AFreshRingIsSetUpFromItsFrame) {
    EXPECT_EQ(wheel->radius(), 100);
    EXPECT_EQ(wheel->wheelWidth(), 35);
    // The value point starts at the origin: up and left of the centre.
    EXPECT_FLOAT_EQ(wheel->hue(), 0.375f);
    EXPECT_EQ(wheel->indicator()->frame().size, gfx::Size(24, 24));
    EXPECT_EQ(wheel->indicator()->color(), nullptr);
    // On the ring's middle line (100 − 18.5 from the centre) towards the
    // point (0, 1), with its frame on whole points.
    EXPECT_EQ(indicatorCentre(), gfx::Point(42, 43));
    // The radius is that of the set-up frame, rounded down, for good.
    EXPECT_EQ(WDColorWheel::create({0, 0, 201, 151})->radius(), 75);
    wheel->setFrame({0, 0, 100, 100});
    EXPECT_EQ(wheel->radius(), 100);
}

TEST_F(WDColorWheelTest, TouchesBeginOnlyInsideTheOuterCircle) {
    struct Case {
        gfx::Point start; // in the ring
        bool accepted;
        float hue;
        gfx::Point indicator; // a refused touch leaves the fresh one
    };
    const Case cases[] = {
        {{190, 100}, true, 0.0f, {182, 100}},  // right: hue 0, snapped to the middle line
        {{100, 0.5}, true, 0.25f, {100, 19}},  // straight above; 6.5 rounds away
        {{100, 100}, true, 0.0f, {100, 100}},  // the centre stays the centre
        {{40, 100}, true, 0.5f, {19, 100}},    // inside the hole, to the left
        {{100, 200}, false, 0.375f, {42, 43}}, // exactly on the outer circle
        {{2, 2}, false, 0.375f, {42, 43}},     // in a corner, outside the ring
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start.x) + "," + std::to_string(c.start.y));
        auto ring = place(WDColorWheel::create({100, 50, 200, 200}));
        bool tracking = false;
        ring->addTarget(
            "seen", [&](ui::Control& s, const ui::Event*) { tracking = s.isTracking(); },
            ui::ControlEventTouchDown);
        touch(*dispatcher, 1, ui::TouchPhase::Began, at(c.start.x, c.start.y));
        EXPECT_EQ(tracking, c.accepted);
        EXPECT_NEAR(ring->hue(), c.hue, 1e-6);
        EXPECT_EQ(ring->indicator()->center(), c.indicator);
        touch(*dispatcher, 1, ui::TouchPhase::Ended, at(c.start.x, c.start.y));
        ring->removeFromSuperview();
    }
}

TEST_F(WDColorWheelTest, ADragFollowsTheFingerAroundTheRingEvenOutsideIt) {
    drag({at(190, 100), at(100, 190), at(-300, 100)});
    EXPECT_NEAR(wheel->hue(), 0.5f, 1e-6);
    EXPECT_EQ(indicatorCentre(), gfx::Point(19, 100));
    EXPECT_GE(valueEvents, 3);
}

TEST_F(WDColorWheelTest, AColourPlacesTheMarkerAtItsHueWithoutAnEvent) {
    wheel->setColor(WDColor::colorWithHue(0, 0.4, 0.7, 0.5));
    const gfx::Point forZero = indicatorCentre();
    EXPECT_NEAR(wheel->hue(), 0, 1e-6);
    wheel->setColor(WDColor::colorWithHue(1, 0.4, 0.7, 0.5));
    EXPECT_EQ(indicatorCentre(), forZero);
    EXPECT_EQ(forZero, gfx::Point(182, 100));
    EXPECT_NEAR(wheel->hue(), 0, 1e-6);

    wheel->setColor(WDColor::colorWithHue(0.75, 0.4, 0.7, 0.5));
    EXPECT_NEAR(wheel->hue(), 0.75, 1e-6);
    EXPECT_EQ(indicatorCentre(), gfx::Point(100, 182));
    // The colour read back keeps saturation and brightness, with alpha 1.
    const auto color = wheel->color();
    EXPECT_NEAR(color->hue(), 0.75, 1e-6);
    EXPECT_DOUBLE_EQ(color->saturation(), 0.4);
    EXPECT_DOUBLE_EQ(color->brightness(), 0.7);
    EXPECT_DOUBLE_EQ(color->alpha(), 1);
    EXPECT_EQ(valueEvents, 0);
}

TEST(WDColorIndicatorTest, TakesNoTouchesAndRedrawsOnlyForAnotherColour) {
    auto base = ui::View::create({0, 0, 100, 100});
    auto indicator = WDColorIndicator::colorIndicator();
    EXPECT_EQ(indicator->frame().size, gfx::Size(25, 25));
    indicator->setCenter({50, 50});
    base->addSubview(indicator);
    EXPECT_EQ(base->hitTest({50, 50}, nullptr), base);
    EXPECT_TRUE(indicator->color()->isEqual(*WDColor::whiteColor()));
    // The ring alone casts the shadow, so the middle shows what lies below.
    const auto& shadow = indicator->ring()->shadowPath();
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(shadow->contains({12.5, 12.5}));
    EXPECT_TRUE(shadow->contains({1.5, 12.5}));
    EXPECT_EQ(indicator->ring()->borderWidth(), 3);

    indicator->setColor(WDColor::colorWithHue(0.3, 1, 1, 1));
    ASSERT_TRUE(indicator->displayIfNeeded());
    indicator->setColor(WDColor::colorWithHue(0.3, 1, 1, 1));
    EXPECT_FALSE(indicator->needsDisplay());
    indicator->setColor(WDColor::colorWithHue(0.3, 1, 1, 0.5));
    EXPECT_TRUE(indicator->needsDisplay());
}

TEST(WDColorIndicatorTest, DrawsTheColourOpaqueUnlessInAlphaMode) {
    auto indicator = WDColorIndicator::create({0, 0, 24, 24});
    indicator->setColor(WDColor::colorWithRed(0, 0, 1, 0.5));
    indicator->displayIfNeeded();
    const uint8_t* centre = indicator->contentImage()->bitmap().pixel(12, 12);
    EXPECT_EQ(centre[2], 255);
    EXPECT_EQ(centre[3], 255);
    // In alpha mode the half-transparent blue lies over the white and black
    // mark: the black upper-left half shows darker than the other.
    indicator->setAlphaMode(true);
    indicator->setNeedsDisplay();
    indicator->displayIfNeeded();
    const gfx::Bitmap& bits = indicator->contentImage()->bitmap();
    EXPECT_EQ(bits.pixel(8, 8)[3], 255);
    EXPECT_LT(bits.pixel(8, 8)[2], bits.pixel(16, 16)[2] + 1);
    EXPECT_LT(bits.pixel(8, 8)[0], bits.pixel(16, 16)[0]);
    // With no colour only the ring (a subview) shows: nothing of its own.
    indicator->setColor(nullptr);
    indicator->displayIfNeeded();
    EXPECT_EQ(indicator->contentImage()->bitmap().pixel(12, 12)[3], 0);
}

TEST(ImageWithDegreeTest, TurnsClockwiseOnTheBoundingBox) {
    // Two columns: red at the left, blue at the right, three rows high.
    gfx::Bitmap bits(2, 3, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < 3; ++y) {
        uint8_t* left = bits.pixel(0, y);
        left[0] = 255, left[3] = 255;
        uint8_t* right = bits.pixel(1, y);
        right[2] = 255, right[3] = 255;
    }
    const auto image = gfx::Image::create(bits, 2);
    auto red = [](const gfx::Image& i, int x, int y) { return i.bitmap().pixel(x, y)[0] == 255; };
    auto blue = [](const gfx::Image& i, int x, int y) { return i.bitmap().pixel(x, y)[2] == 255; };

    const auto quarter = imageWithDegree(image, 90);
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->scale(), 1);
    EXPECT_EQ(quarter->pixelWidth(), 3);
    EXPECT_EQ(quarter->pixelHeight(), 2);
    EXPECT_TRUE(red(*quarter, 1, 0)); // the left end comes to the top
    EXPECT_TRUE(blue(*quarter, 1, 1));

    const auto half = imageWithDegree(image, 180);
    EXPECT_EQ(half->pixelWidth(), 2);
    EXPECT_TRUE(blue(*half, 0, 1));
    EXPECT_TRUE(red(*half, 1, 1));

    const auto none = imageWithDegree(image, 0);
    EXPECT_TRUE(red(*none, 0, 2));
    EXPECT_EQ(imageWithDegree(nullptr, 90), nullptr);
}

} // namespace
} // namespace colourtest
