#include "legacy/tests/LegacyTestSupport.h"

#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "canvas/WDBrushSizeOverlay.h"
#include "legacy/widgets/WDBarSlider.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using legacytest::PhoneWidgetTest;
using legacytest::WidgetTest;
using ui::TouchPhase;

// The slider at (100, 600), 300 × 44: its track is (1, 12, 298, 20) and the
// thumb's centre runs from x 20 to x 280.
template <typename Base> class SliderFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        slider = WDBarSlider::create({100, 600, 300, 44});
        this->window->addSubview(slider);
        slider->addTarget(
            "changed", [this](ui::Control&, const ui::Event*) { ++changed; },
            ui::ControlEventValueChanged);
    }
    // The thumb's centre on the screen.
    gfx::Point thumbCentre() const {
        return slider->convertRectToView(slider->thumbRect(), nullptr).center();
    }
    std::shared_ptr<WDBarSlider> slider;
    int changed = 0;
};

class WDBarSliderTest : public SliderFixture<WidgetTest> {};

TEST_F(WDBarSliderTest, ValuesAreClampedAndShownWholeOnTheThumb) {
    struct Case {
        float set, value;
        const char* label;
        double thumbX;
    };
    for (const Case& c :
         {Case{0, 1, "1", 1}, Case{600, 512, "512", 261}, Case{128.75f, 128.75f, "128", 131}}) {
        SCOPED_TRACE(c.set);
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.value);
        EXPECT_EQ(slider->label()->text(), c.label);
        EXPECT_NEAR(slider->thumbRect().minX(), c.thumbX, 1e-3);
        EXPECT_EQ(slider->label()->frame(), slider->thumbRect());
    }
    EXPECT_EQ(slider->thumbRect().size, (gfx::Size{38, 20}));
    // A quarter of the track is about 47.76.
    slider->computeValue({20 + 65, 22});
    EXPECT_NEAR(slider->value(), 47.76, 0.01);
    EXPECT_EQ(changed, 0);

    // Equal bounds leave the thumb at the start instead of nowhere.
    slider->setMinimumValue(5);
    slider->setMaximumValue(5);
    slider->setValue(9);
    EXPECT_EQ(slider->percentage(), 0);
    EXPECT_EQ(slider->thumbRect().minX(), 1);
}

TEST_F(WDBarSliderTest, ADragMovesTheThumbWithTheFingerAndReportsOnceAtTheEnd) {
    const gfx::Point start = thumbCentre(); // value 1: (120, 622)
    send(1, TouchPhase::Began, start);
    advance(0.02);
    // The first move sets the finger's distance from the thumb (5 points).
    send(1, TouchPhase::Moved, {start.x + 5, start.y});
    EXPECT_FLOAT_EQ(slider->value(), 1);
    for (double x : {180.0, 220.0, 255.0}) {
        advance(0.02);
        send(1, TouchPhase::Moved, {x, start.y + 6});
    }
    // The thumb's centre is now in the middle of the track.
    EXPECT_NEAR(slider->value(), 128.75, 1e-3);
    EXPECT_EQ(slider->label()->text(), "128");
    ASSERT_TRUE(slider->overlay());
    EXPECT_EQ(slider->overlay()->superview(), slider);
    EXPECT_EQ(slider->overlay()->frame().size, (gfx::Size{200, 225}));
    EXPECT_EQ(slider->overlay()->center(), (gfx::Point{150, -104.5}));
    EXPECT_EQ(slider->overlay()->title()->text(), "128 px");
    EXPECT_EQ(changed, 0);
    send(1, TouchPhase::Ended, {255, start.y});
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(slider->overlay(), nullptr);
    EXPECT_NEAR(slider->value(), 128.75, 1e-3);
}

TEST_F(WDBarSliderTest, TapsStepByOneAndShowNoBubble) {
    slider->setValue(100);
    const gfx::Point centre = thumbCentre();
    tapAt({centre.x + 8, centre.y});
    EXPECT_FLOAT_EQ(slider->value(), 101);
    EXPECT_EQ(changed, 1);
    tapAt({centre.x - 8, centre.y});
    tapAt({centre.x - 8, centre.y});
    EXPECT_FLOAT_EQ(slider->value(), 99);
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(slider->overlay(), nullptr);
    // Clamped at the ends.
    slider->setValue(512);
    tapAt({thumbCentre().x + 5, centre.y});
    EXPECT_FLOAT_EQ(slider->value(), 512);
}

TEST_F(WDBarSliderTest, ACancelledDragKeepsTheValueAndSendsNothing) {
    const gfx::Point start = thumbCentre();
    send(1, TouchPhase::Began, start);
    advance(0.02);
    send(1, TouchPhase::Moved, {start.x + 1, start.y});
    advance(0.02);
    send(1, TouchPhase::Moved, {start.x + 60, start.y});
    const float reached = slider->value();
    EXPECT_GT(reached, 1);
    ASSERT_TRUE(slider->overlay());
    send(1, TouchPhase::Cancelled, {start.x + 60, start.y});
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(slider->value(), reached);
    EXPECT_EQ(slider->overlay(), nullptr);
}

TEST_F(WDBarSliderTest, WithAParentViewTheBubbleSitsInItsMiddle) {
    auto parent = ui::View::create({0, 0, 800, 500});
    window->addSubview(parent);
    slider->setParentViewForOverlay(parent);
    EXPECT_EQ(slider->overlayFrame(), (gfx::Rect{0, 0, 200, 200}));
    slider->showOverlayAtPoint({50, 22});
    ASSERT_TRUE(slider->overlay());
    EXPECT_EQ(slider->overlay()->superview(), parent);
    EXPECT_EQ(slider->overlay()->frame(), (gfx::Rect{300, 150, 200, 200}));
    EXPECT_EQ(slider->overlay()->title()->text(), "1 px");
}

// The bubble previews the brush's tip, scaled with the value: the brushes of
// the catalogue lay pictures, and their drawn stamps are blank.
TEST_F(WDBarSliderTest, TheBubbleShowsTheCurrentBrushsTip) {
    auto& state = WDActiveState::sharedInstance();
    const uint64_t before = state.indexOfActiveBrush();
    uint64_t ballPen = WDActiveState::kNotFound;
    for (uint64_t i = 0; i < state.brushesCount(); ++i)
        if (state.brushAtIndex(i)->generator()->className() == "PXShuixing") ballPen = i;
    ASSERT_NE(ballPen, WDActiveState::kNotFound);
    state.selectBrushAtIndex(ballPen);
    slider->setValue(400);
    slider->showOverlayAtPoint(thumbCentre());
    ASSERT_TRUE(slider->overlay());
    const auto bubble = picture(*slider->overlay());
    // The square is black at half opacity; the tip is drawn white on it.
    int tip = 0;
    for (int y = 40; y < 190; ++y)
        for (int x = 0; x < 200; ++x)
            tip += pixel(bubble, x, y)[0] > 200 ? 1 : 0;
    EXPECT_GT(tip, 400) << "the tip shows in the bubble";
    if (before != WDActiveState::kNotFound) state.selectBrushAtIndex(before);
}

// A point inside the left end cap, off the minus sign and the track's line.
constexpr int kCapX = 14, kCapY = 25;

TEST_F(WDBarSliderTest, OnATabletTheTrackHasEndCapsAndSigns) {
    slider->setValue(512);
    slider->displayIfNeeded();
    auto drawn = slider->contentImage();
    EXPECT_GT(pixel(drawn, kCapX, kCapY)[0], 10); // whitish, not the halo
    // The minus sign.
    EXPECT_GT(pixel(drawn, 9, 22)[3], 200);
}

class PhoneBarSliderTest : public SliderFixture<PhoneWidgetTest> {};

TEST_F(PhoneBarSliderTest, OnAPhoneTheTrackIsPlainWithThickerLines) {
    slider->setFrame({10, 400, 300, 44});
    slider->setValue(512);
    slider->displayIfNeeded();
    auto drawn = slider->contentImage();
    // No white end cap or sign there: at most the dark halo of the track.
    EXPECT_LT(pixel(drawn, kCapX, kCapY)[0], 5);
    EXPECT_LT(pixel(drawn, 9, 22)[0], 5);
    // The track's bottom line, 2 points thick round y 27.
    EXPECT_GT(pixel(drawn, 100, 27)[3], 200);
    EXPECT_GT(pixel(drawn, 100, 26)[3], 200);
}

} // namespace
