/*
 * Checks PXSlider, a control with a thumb over a drawn track and a veil shown while disabled. The
 * fixture puts a 180 x 30 slider at (20, 50) in a root view and sends touches through a
 * TouchDispatcher on the loop fixture's clock. It records the value on each touch-down or drag
 * event and counts touch-ups. Tests cover the mapping of touch position to value in both
 * directions, unclamped setValue, equal limits, the disabled state, colour modes that place the
 * thumb from a colour component, size-mode drawing, and when the track drawing or its cached
 * shading is rebuilt.
 */
#include "screens/PXSlider.h"

#include "base/WDColor.h"
#include "platform/gfx/Context.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ui::TouchPhase;

class PXSliderTest : public ui::testing::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        root = ui::View::create({0, 0, 400, 200});
        slider = PXSlider::create({20, 50, 180, 30});
        root->addSubview(slider);
        dispatcher = std::make_unique<ui::TouchDispatcher>(root);
        // The value is read inside the handler, so each recorded number is what the slider held as
        // the event fired.
        slider->addTarget(
            "changed",
            [this](ui::Control&, const ui::Event*) { changed.push_back(slider->value()); },
            ui::ControlEventTouchDown | ui::ControlEventTouchDragInside |
                ui::ControlEventTouchDragOutside);
        slider->addTarget(
            "ended", [this](ui::Control&, const ui::Event*) { ++ended; },
            ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside);
    }
    // A drag in root coordinates, one move per point given after the first.
    void drag(const std::vector<gfx::Point>& points) {
        // One touch id throughout, with the clock advanced between phases so each event comes
        // later than the last.
        touch(*dispatcher, 1, TouchPhase::Began, points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            advance(0.02);
            touch(*dispatcher, 1, TouchPhase::Moved, points[i]);
        }
        advance(0.02);
        touch(*dispatcher, 1, TouchPhase::Ended, points.back());
    }
    // The slider's own drawing, premultiplied RGBA.
    std::array<int, 4> pixel(int x, int y) {
        slider->displayIfNeeded();
        // Forces a display first, then reads the slider's own drawn bitmap at the point given.
        const uint8_t* p = slider->contentImage()->bitmap().pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    double thumbX() const { return slider->thumb()->center().x; }

    ui::ViewPtr root;
    std::shared_ptr<PXSlider> slider;
    std::unique_ptr<ui::TouchDispatcher> dispatcher;
    std::vector<float> changed;
    int ended = 0;
};

TEST_F(PXSliderTest, ANewSliderHasItsThumbAtTheRightEnd) {
    EXPECT_EQ(slider->position(), 1);
    EXPECT_EQ(slider->value(), 1);
    // Thumb centres run from 6 to 174, half of the 12 wide thumb in from each end of the 180
    // track.
    EXPECT_EQ(thumbX(), 174); // 6 + 168
    EXPECT_EQ(slider->thumb()->frame().size, gfx::Size(12, 30));
    EXPECT_EQ(slider->thumb()->center().y, 15);
    EXPECT_TRUE(slider->veil()->isHidden());
    // The veil lies above the thumb.
    ASSERT_EQ(slider->subviews().size(), 2u);
    // The veil is the later subview, so it draws over the thumb.
    EXPECT_EQ(slider->subviews()[1], slider->veil());
}

TEST_F(PXSliderTest, TouchesMapTheTrackToTheRangeBothWays) {
    struct Case {
        bool reversed;
        double x; // in the slider
        float value;
        double thumb;
    };
    // Worked example with the range 10 to 50: x 90 gives (90 - 6) / 168 = 0.5, so 30. Reversed, x
    // 48 gives 0.25, so 50 - 0.25 * 40 = 40. Points past either end clamp, so x 0 gives 10 and x
    // 300 gives 50.
    const Case cases[] = {
        {false, 6, 10, 6},    {false, 0, 10, 6},  {false, 174, 50, 174}, {false, 300, 50, 174},
        {false, 90, 30, 90},  {true, 6, 50, 6},   {true, -10, 50, 6},    {true, 174, 10, 174},
        {true, 250, 10, 174}, {true, 48, 40, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reversed) + " at " + std::to_string(c.x));
        slider->setReversed(c.reversed);
        slider->setMinimumValue(10);
        slider->setMaximumValue(50);
        changed.clear();
        ended = 0;
        // The drag starts at root x 100 and ends at the case's slider x plus 20. The touch-down
        // and one move make the two recorded events.
        drag({{100, 65}, {20 + c.x, 65}});
        EXPECT_FLOAT_EQ(slider->value(), c.value);
        EXPECT_EQ(thumbX(), c.thumb);
        // Every tracking event saw the value already updated.
        ASSERT_EQ(changed.size(), 2u);
        EXPECT_FLOAT_EQ(changed.back(), c.value);
        EXPECT_EQ(ended, 1);
    }
}

TEST_F(PXSliderTest, SetValuePlacesTheThumbAndIsNotClamped) {
    slider->setMinimumValue(2);
    slider->setMaximumValue(12);
    slider->setValue(4.5f);
    // (4.5 - 2) / (12 - 2) = 0.25 puts the thumb at 6 + 0.25 * 168 = 48. Reversed, the position is
    // 0.75 and the thumb goes to 132.
    EXPECT_FLOAT_EQ(slider->position(), 0.25f);
    EXPECT_EQ(thumbX(), 48);
    slider->setReversed(true);
    slider->setValue(4.5f);
    EXPECT_FLOAT_EQ(slider->position(), 0.75f);
    EXPECT_FLOAT_EQ(slider->value(), 4.5f);
    EXPECT_EQ(thumbX(), 132);
    // 22 is above the maximum of 12 and is kept. Its position (22 - 2) / 10 = 2 reversed is 1 - 2
    // = -1.
    slider->setValue(22);
    EXPECT_FLOAT_EQ(slider->value(), 22);
    EXPECT_FLOAT_EQ(slider->position(), -1);
    // The limits alone change nothing until the value is set again.
    slider->setMaximumValue(100);
    EXPECT_FLOAT_EQ(slider->position(), -1);
    // Neither setValue nor a limit change sends a control event.
    EXPECT_TRUE(changed.empty());
}

TEST_F(PXSliderTest, EqualLimitsLogAndPutTheThumbAtTheLeftEnd) {
    for (bool reversed : {false, true}) {
        slider->setReversed(reversed);
        slider->setMinimumValue(5);
        slider->setMaximumValue(5);
        ::testing::internal::CaptureStderr();
        slider->setValue(5);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("error: value"), std::string::npos);
        // In both directions the position falls back to 0, with the thumb at the left end, 6.
        EXPECT_EQ(slider->position(), 0);
        EXPECT_EQ(thumbX(), 6);
    }
}

TEST_F(PXSliderTest, ADisabledSliderIsVeiledAndIgnoresTouches) {
    slider->setMinimumValue(0);
    slider->setMaximumValue(10);
    slider->setValue(5);
    slider->setEnabled(false);
    EXPECT_FALSE(slider->veil()->isHidden());
    // The drag runs from slider x 10 to 6, which would set the minimum if the slider took it.
    drag({{30, 65}, {26, 65}});
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_TRUE(changed.empty());
    slider->setEnabled(true);
    EXPECT_TRUE(slider->veil()->isHidden());
    drag({{30, 65}, {26, 65}});
    // Once enabled, the same drag ends at slider x 6 and gives the minimum, 0.
    EXPECT_FLOAT_EQ(slider->value(), 0);
}

TEST_F(PXSliderTest, AColourMovesTheThumbToItsComponentInColourModes) {
    const auto color = WDColor::colorWithHue(0.5, 0.8, 0.6, 0.25);
    struct Case {
        int mode;
        bool reversed;
        float position;
    };
    // Each expected position is one component of the colour: alpha 0.25, saturation 0.8,
    // brightness 0.6 and hue 0.5. Reversed cases expect 1 minus the component, so 0.75 and 0.4.
    const Case cases[] = {
        {6, false, 0.25f}, {6, true, 0.75f}, {1, false, 0.8f}, {2, true, 0.4f}, {0, false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        slider->setReversed(c.reversed);
        slider->setMode(c.mode);
        slider->setColor(color);
        EXPECT_NEAR(slider->position(), c.position, 1e-6);
    }
    // The size mode keeps the thumb where it is.
    slider->setMode(PXSlider::kSizeMode);
    // In size mode setColor leaves the position set by setValue.
    slider->setValue(0.5f);
    slider->setColor(WDColor::redColor());
    EXPECT_FLOAT_EQ(slider->position(), 0.5f);
}

TEST_F(PXSliderTest, TheSizeStrokeTapersFromTheMaximumEnd) {
    slider->setMode(PXSlider::kSizeMode);
    // Opaque pure blue. In premultiplied RGBA it reads 0, 0, 255, 255 against a white track
    // background.
    slider->setColor(WDColor::colorWithRed(0, 0, 1, 1));
    // Not reversed: a small dot at the left, a large dot at the right, apart.
    EXPECT_EQ(pixel(5, 15), (std::array<int, 4>{0, 0, 255, 255}));      // r = 3 at x = 5
    EXPECT_EQ(pixel(169, 15), (std::array<int, 4>{0, 0, 255, 255}));    // R = 10.5 at 167.5
    EXPECT_EQ(pixel(90, 15), (std::array<int, 4>{255, 255, 255, 255})); // not joined
    EXPECT_EQ(pixel(167, 6), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(5, 9), (std::array<int, 4>{255, 255, 255, 255}));

    slider->setReversed(true);
    slider->setMode(PXSlider::kSizeMode);                           // the mode change redraws
    EXPECT_EQ(pixel(14, 6), (std::array<int, 4>{0, 0, 255, 255}));  // large end at 14.5
    EXPECT_EQ(pixel(90, 15), (std::array<int, 4>{0, 0, 255, 255})); // joined
    EXPECT_EQ(pixel(90, 6), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(173, 15), (std::array<int, 4>{0, 0, 255, 255})); // small end at 173
    EXPECT_EQ(pixel(173, 10), (std::array<int, 4>{255, 255, 255, 255}));
    // The rounded corners are clipped.
    EXPECT_EQ(pixel(0, 0)[3], 0);
}

TEST_F(PXSliderTest, OnlyTrackChangesRedraw) {
    slider->setMode(PXSlider::kSizeMode);
    slider->setColor(WDColor::colorWithHue(0.6, 1, 1, 1));
    slider->displayIfNeeded();
    // contentGeneration counts redraws, so an equal count means no redraw happened.
    const uint64_t drawn = slider->contentGeneration();
    // Alpha alone, and the direction alone, leave the drawing.
    slider->setColor(WDColor::colorWithHue(0.6, 1, 1, 0.3));
    slider->setReversed(true);
    slider->displayIfNeeded();
    EXPECT_EQ(slider->contentGeneration(), drawn);
    // A change of saturation changes the track and forces a redraw.
    slider->setColor(WDColor::colorWithHue(0.6, 0.5, 1, 0.3));
    slider->displayIfNeeded();
    EXPECT_GT(slider->contentGeneration(), drawn);
}

TEST_F(PXSliderTest, TheOpacityTrackRampsOverACheckerboard) {
    slider->setReversed(true);
    slider->setMode(6);
    slider->setColor(WDColor::colorWithRed(1, 0, 0, 0.5));
    // Alpha 0.5 gives position 0.5 whether reversed or not.
    EXPECT_FLOAT_EQ(slider->position(), 0.5f);
    // Reversed: opaque at the left, transparent at the right, where the
    // checkerboard's squares of 6 show (light at 0..6, dark at 6..12).
    const auto left = pixel(1, 15);
    EXPECT_GE(left[0], 250);
    EXPECT_LE(left[1], 5);
    const auto right = pixel(179, 15); // column 29, row 2: odd, dark
    EXPECT_NEAR(right[0], 199, 2);
    EXPECT_NEAR(right[1], 199, 2);
    EXPECT_EQ(right[3], 255);
    // Column 28, row 2: light, under red at alpha 6.5 / 180.
    const auto light = pixel(173, 15);
    // Worked example: the light square of 229.5 under red at 6.5 / 180 alpha keeps about 229.5 *
    // 0.964, roughly 221, of its green.
    EXPECT_NEAR(light[1], 229.5 * (1 - 6.5 / 180), 3);
    EXPECT_TRUE(slider->hasCachedShading());

    // A new hue rebuilds the ramp; a new alpha does not.
    slider->setColor(WDColor::colorWithRed(1, 0, 0, 0.9f));
    // Changing alpha alone keeps the cached shading. A new hue drops it and the track is redrawn
    // green.
    EXPECT_TRUE(slider->hasCachedShading());
    slider->setColor(WDColor::colorWithRed(0, 1, 0, 0.9f));
    EXPECT_FALSE(slider->hasCachedShading());
    EXPECT_GE(pixel(1, 15)[1], 250);
}

TEST_F(PXSliderTest, ASizeChangeRebuildsTheShading) {
    slider->setMode(3);
    slider->setColor(WDColor::colorWithRed(0, 0, 0, 1));
    slider->displayIfNeeded();
    EXPECT_TRUE(slider->hasCachedShading());
    // A new frame width drops the cached shading at once, before any redraw.
    slider->setFrame({20, 50, 120, 30});
    EXPECT_FALSE(slider->hasCachedShading());
    // Red from 0 at the left to 1 at the right edge of the new width.
    EXPECT_GE(pixel(119, 15)[0], 250);
    EXPECT_LE(pixel(1, 15)[0], 5);
    // Mode 3 with black places the thumb at the left end, 6.
    EXPECT_EQ(thumbX(), 6); // red 0
}

} // namespace
