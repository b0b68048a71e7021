// The hue strip and the compact picker built of it and the colour square.

#include "screens/tests/ColourControlFixture.h"

#include "platform/ui/ImageView.h"
#include "screens/PXColorPicker.h"
#include "screens/PXColorWheel.h"
#include "screens/WDColorIndicator.h"
#include "screens/WDColorSquare.h"

#include <string>

namespace colourtest {
namespace {

class PXColorWheelTest : public ColourControlTest {};

TEST_F(PXColorWheelTest, AnUprightStripClampsTouchesToItsPicture) {
    auto strip = place(PXColorWheel::create({300, 100, 40, 200}));
    EXPECT_TRUE(strip->isVertical());
    // The picture is inset 12 points on every side, so a 40 by 200 strip leaves a 16 by 176 image.
    EXPECT_EQ(strip->imageView()->frame(), gfx::Rect(12, 12, 16, 176));
    EXPECT_EQ(strip->hue(), 0);
    struct Case {
        double y; // in the strip
        float hue;
        double indicatorY;
    };
    // The picture spans y 12 to 188, which is 176 points. So y 100 gives (100 - 12) / 176 = 0.5,
    // and y 56 gives 44 / 176 = 0.25. Touches above 12 clamp to hue 0 with the indicator at 12,
    // and y 195 clamps to hue 1 at 188.
    const Case cases[] = {{5, 0, 12}, {2, 0, 12}, {195, 1, 188}, {100, 0.5f, 100}, {56, 0.25f, 56}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        valueEvents = 0;
        // Points are in window coordinates, the strip's origin plus the offset. x 37 lies right of
        // the 12 to 28 picture, yet the hue still changes, so only y matters for an upright strip.
        touch(*dispatcher, 1, ui::TouchPhase::Began, {300 + 37, 100 + c.y});
        EXPECT_FLOAT_EQ(strip->hue(), c.hue);
        // The indicator stays on the strip's middle line, x 20, and follows the clamped y.
        EXPECT_EQ(strip->indicator()->center(), gfx::Point(20, c.indicatorY));
        touch(*dispatcher, 1, ui::TouchPhase::Ended, {300 + 37, 100 + c.y});
        // With the counter reset at the top of each case, every Began and Ended pair must report
        // exactly one value change.
        EXPECT_EQ(valueEvents, 1);
    }
    // A finger that leaves the strip keeps to its end.
    drag({{337, 200}, {337, -300}});
    // The drag starts at strip y 100 and ends far above the strip, so the hue clamps to the top,
    // 0.
    EXPECT_FLOAT_EQ(strip->hue(), 0);
}

TEST_F(PXColorWheelTest, ALyingStripRunsFromLeftToRight) {
    // At 200 by 40 the strip is wider than it is tall, so it is not vertical and hue runs along x.
    auto strip = place(PXColorWheel::create({100, 100, 200, 40}));
    EXPECT_FALSE(strip->isVertical());
    // The drag ends 400 points past the strip's left edge, so it clamps to hue 1. The indicator
    // then sits at 200 - 12 = 188 on the middle line, 20.
    drag({{100 + 50, 100 + 20}, {100 + 500, 100 + 0}});
    EXPECT_FLOAT_EQ(strip->hue(), 1);
    EXPECT_EQ(strip->indicator()->center(), gfx::Point(188, 20));
    // hueForPoint takes strip coordinates. x 100 gives (100 - 12) / 176 = 0.5, and y is ignored
    // even though 3 lies outside the picture.
    EXPECT_FLOAT_EQ(strip->hueForPoint({100, 3}), 0.5f);
}

TEST_F(PXColorWheelTest, HueOneSitsAtTheFarEndColouredLikeHueZero) {
    auto strip = PXColorWheel::create({0, 0, 40, 200});
    // Hue 1 puts the indicator at the far end, 188. The indicator's colour ignores the given
    // saturation, brightness and alpha and shows opaque pure red, the same colour as hue 0.
    strip->setColor(WDColor::colorWithHue(1, 0.3, 0.3, 0.3));
    EXPECT_EQ(strip->indicator()->center(), gfx::Point(20, 188));
    const auto& shown = strip->indicator()->color();
    EXPECT_EQ(shown->red(), 1);
    EXPECT_EQ(shown->green(), 0);
    EXPECT_EQ(shown->blue(), 0);
    EXPECT_EQ(shown->alpha(), 1);
    // A null colour puts the hue back to 0.
    strip->setColor(nullptr);
    EXPECT_EQ(strip->hue(), 0);
}

// Keeps every colour passed to colorOnUpdate in order, so tests can count the reports and inspect
// each one.
class CountingDelegate : public PXColorPickerDelegate {
public:
    void colorOnUpdate(const std::shared_ptr<WDColor>& color) override { colors.push_back(color); }
    std::vector<std::shared_ptr<WDColor>> colors;
};

class PXColorPickerTest : public ColourControlTest {
protected:
    void SetUp() override {
        ColourControlTest::SetUp();
        picker = PXColorPicker::create({100, 100, 200, 200});
        root->addSubview(picker);
        picker->setDelegate(delegate);
    }
    std::shared_ptr<PXColorPicker> picker;
    std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
};

TEST_F(PXColorPickerTest, IsASquareBesideAnUprightStrip) {
    EXPECT_EQ(picker->cornerRadius(), 4);
    EXPECT_EQ(picker->backgroundColour(), ui::Colour::white());
    ASSERT_NE(picker->colorSquare(), nullptr);
    // The square is 200 - 40 = 160 wide less 12 on each side, giving 136, and 200 - 24 = 176 tall.
    EXPECT_EQ(picker->colorSquare()->frame(), gfx::Rect(12, 12, 136, 176));
    EXPECT_EQ(picker->colorWheel()->frame(), gfx::Rect(160, 0, 40, 200));
    EXPECT_TRUE(picker->colorWheel()->isVertical());
    // In picker coordinates the strip's image sits at 160 + 12 = 172, the same 12-point inset as a
    // lone strip.
    const gfx::Rect strip = picker->colorWheel()->imageView()->convertRectToView(
        picker->colorWheel()->imageView()->bounds(), picker.get());
    EXPECT_EQ(strip, gfx::Rect(172, 12, 16, 176));
}

TEST_F(PXColorPickerTest, OnlyTheUsersChangesReachTheDelegateAlwaysOpaque) {
    // A colour set from code reaches both controls but is not reported to the delegate.
    picker->setColor(WDColor::colorWithHue(0.2, 0.5, 0.5, 0.4));
    EXPECT_TRUE(delegate->colors.empty());
    EXPECT_FLOAT_EQ(picker->colorSquare()->hue(), 0.2f);
    EXPECT_FLOAT_EQ(picker->colorWheel()->hue(), 0.2f);

    // The strip: the square takes the hue and keeps its saturation and
    // brightness.
    touch(*dispatcher, 1, ui::TouchPhase::Began, {100 + 180, 100 + 100});
    // Picker point 180,100 is strip point 20,100, so the hue is (100 - 12) / 176 = 0.5. The
    // saturation of 0.5 set above is kept, and the alpha of 0.4 becomes 1.
    ASSERT_EQ(delegate->colors.size(), 1u);
    EXPECT_NEAR(delegate->colors[0]->hue(), 0.5, 1e-6);
    EXPECT_NEAR(delegate->colors[0]->saturation(), 0.5, 1e-6);
    EXPECT_EQ(delegate->colors[0]->alpha(), 1);
    EXPECT_FLOAT_EQ(picker->colorSquare()->hue(), 0.5f);
    touch(*dispatcher, 1, ui::TouchPhase::Ended, {100 + 180, 100 + 100});

    // The square: its bottom right is full saturation, no brightness.
    drag({{100 + 100, 100 + 100}, {100 + 300, 100 + 300}}, 2);
    // Three reports in all means the drag across the square added two. The end point lies beyond
    // the square and clamps to its bottom-right corner.
    EXPECT_EQ(delegate->colors.size(), 3u);
    const auto& last = delegate->colors.back();
    EXPECT_NEAR(last->hue(), 0.5, 1e-6);
    EXPECT_NEAR(last->saturation(), 1, 1e-6);
    EXPECT_NEAR(last->brightness(), 0, 1e-6);
    EXPECT_EQ(last->alpha(), 1);
    // The picker's colour is the very object last sent to the delegate, not just an equal one.
    EXPECT_EQ(picker->color(), last);
}

TEST_F(ColourControlTest, WithoutAContextThePickerWorksOnWithTheStripAlone) {
    // With a source that yields no context, WDColorSquare::create returns null. The picker made
    // while that source is set has no square, and it still has none after the source is cleared,
    // so this is decided when the picker is created.
    WDColorSquare::setContextSource([] { return std::shared_ptr<gles::Context>(); });
    EXPECT_EQ(WDColorSquare::create({0, 0, 100, 100}), nullptr);
    auto picker = PXColorPicker::create({0, 0, 200, 200});
    WDColorSquare::setContextSource(nullptr);
    root->addSubview(picker);
    auto delegate = std::make_shared<CountingDelegate>();
    picker->setDelegate(delegate);
    EXPECT_EQ(picker->colorSquare(), nullptr);
    picker->setColor(WDColor::colorWithHue(0.1, 0.6, 0.7, 0.2));
    // Same strip point as before: hue 0.5, while the saturation of 0.6 set by code is kept and
    // alpha is forced to 1.
    touch(*dispatcher, 1, ui::TouchPhase::Began, {180, 100});
    ASSERT_EQ(delegate->colors.size(), 1u);
    EXPECT_NEAR(delegate->colors[0]->hue(), 0.5, 1e-6);
    EXPECT_NEAR(delegate->colors[0]->saturation(), 0.6, 1e-6);
    EXPECT_EQ(delegate->colors[0]->alpha(), 1);
    touch(*dispatcher, 1, ui::TouchPhase::Ended, {180, 100});
}

} // namespace
} // namespace colourtest
