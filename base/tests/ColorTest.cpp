/*
 * Checks the colour helpers: the free RGB/HSV/Lab conversions, the immutable WDColor value type
 * with its named colours, its derived colours and its serialised forms, and the random-colour and
 * drawing-colour bridges in ColorAdditions. Each test fixes inputs whose expected outputs can be
 * worked out by hand and compares them with tight tolerances. Channels, hue, saturation and
 * brightness all run from 0 to 1. Hue is a fraction of the full circle, so 1/6 is yellow and 2/3
 * is blue.
 */
#include "base/ColorConversion.h"
#include "base/WDColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// One conversion case: the RGB input first, then the HSV expected from it.
struct HSVCase {
    float r, g, b;
    float hue, saturation, value;
};

TEST(ColorConversion, RgbToHsvResolvesTiesInRedGreenOrder) {
    // Greys, black included, have no dominant channel, so they must come out with hue 0 and
    // saturation 0. Their value is the common channel level, for example 0.5 for (0.5, 0.5, 0.5).
    const HSVCase cases[] = {
        {1, 0, 0, 0, 1, 1},    {1, 1, 0, 1.0f / 6, 1, 1},      {0, 1, 0, 1.0f / 3, 1, 1},
        {0, 1, 1, 0.5f, 1, 1}, {0, 0, 1, 2.0f / 3, 1, 1},      {1, 0, 1, 5.0f / 6, 1, 1},
        {0, 0, 0, 0, 0, 0},    {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
    };
    for (const auto& c : cases) {
        // Starting at -1 makes an output that the conversion never writes show up as a failure.
        float h = -1, s = -1, v = -1;
        rgbToHSV(h, s, v, c.r, c.g, c.b);
        EXPECT_NEAR(h, c.hue, 1e-6) << c.r << "," << c.g << "," << c.b;
        EXPECT_FLOAT_EQ(s, c.saturation);
        EXPECT_FLOAT_EQ(v, c.value);
    }
}

TEST(ColorConversion, HsvToRgbTreatsHueOneAsRedAndGreyIgnoresHue) {
    float r, g, b;
    // Hue 1 is one full turn, so it must give the same pure red as hue 0.
    hsvToRGB(r, g, b, 1, 1, 1);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    // With saturation 0 all three channels equal the value (0.6 here), whatever the hue.
    hsvToRGB(r, g, b, 0.37f, 0, 0.6f);
    EXPECT_EQ(r, 0.6f);
    EXPECT_EQ(g, 0.6f);
    EXPECT_EQ(b, 0.6f);
}

TEST(ColorConversion, HsvRoundTripsThroughRgb) {
    // The hues fall one in each sixth of the circle (0.05, 0.2, 0.45, 0.6, 0.75, 0.95), so every
    // branch of both conversions is crossed.
    for (float hue : {0.05f, 0.2f, 0.45f, 0.6f, 0.75f, 0.95f}) {
        float r, g, b, h, s, v;
        hsvToRGB(r, g, b, hue, 0.8f, 0.7f);
        rgbToHSV(h, s, v, r, g, b);
        EXPECT_NEAR(h, hue, 1e-5);
        EXPECT_NEAR(s, 0.8f, 1e-5);
        EXPECT_NEAR(v, 0.7f, 1e-5);
    }
}

TEST(ColorConversion, LabOfWhiteAndBlack) {
    float l, a, b;
    // White must reach the top of the L scale with neutral a and b.
    rgbToLab(l, a, b, 1, 1, 1);
    EXPECT_NEAR(l, 100, 0.01);
    EXPECT_NEAR(a, 0, 0.01);
    EXPECT_NEAR(b, 0, 0.01);
    rgbToLab(l, a, b, 0, 0, 0);
    EXPECT_NEAR(l, 0, 0.01);
    rgbToLab(l, a, b, 1, 0, 0);
    // These are the expected Lab coordinates of pure red, checked within a tenth.
    EXPECT_NEAR(l, 53.24, 0.05);
    EXPECT_NEAR(a, 80.09, 0.1);
    EXPECT_NEAR(b, 67.20, 0.1);
}

TEST(WDColor, NamedColours) {
    // Exact comparison: grey's brightness is expected to be stored as exactly 0.25.
    EXPECT_EQ(WDColor::grayColor()->brightness(), 0.25);
    EXPECT_NEAR(WDColor::magentaColor()->hue(), 5.0 / 6, 1e-6);
    EXPECT_NEAR(WDColor::cyanColor()->hue(), 0.5, 1e-6);
    EXPECT_EQ(WDColor::whiteColor()->hexValue(), "#ffffff");
    EXPECT_EQ(WDColor::redColor()->hexValue(), "#ff0000");
    const sys::Data white = WDColor::whiteColor()->colorData();
    // The data form of white is expected to be exactly these eight bytes.
    EXPECT_EQ(white, (sys::Data{0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}));
}

TEST(WDColor, EqualityAndHashFollowTheFourComponents) {
    // Arguments are hue, saturation, brightness and alpha. c differs from a only by 0.01 in alpha.
    auto a = WDColor::colorWithHue(0.3, 0.4, 0.5, 0.6);
    auto b = WDColor::colorWithHue(0.3, 0.4, 0.5, 0.6);
    auto c = WDColor::colorWithHue(0.3, 0.4, 0.5, 0.61);
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*c));
    // A different sys::Object subtype must compare unequal instead of being read as a colour.
    struct Other : sys::Object {};
    EXPECT_FALSE(a->isEqual(Other{}));
    // copy() hands back the very same object rather than a new instance.
    EXPECT_EQ(a->copy().get(), a.get());
    // A full component spills into the next byte; the hue term at 1 is lost.
    EXPECT_EQ(WDColor::colorWithHue(1, 0, 0, 1)->hash(), 256u);
}

TEST(WDColor, AdjustHueWrapsAroundTheCircle) {
    struct Case {
        double hue;
        float delta;
        double expected;
    } cases[] = {{0.9, 0.2f, 0.1}, {0.1, -0.3f, 0.8}, {0.0, -1.0f, 1.0}, {0.5, 0.0f, 0.5}};
    for (const auto& c : cases) {
        auto adjusted = WDColor::colorWithHue(c.hue, 0.5, 0.5, 1)->adjustHue(c.delta, 0, 0);
        EXPECT_NEAR(adjusted->hue(), c.expected, 1e-6) << c.hue << " + " << c.delta;
    }
    // Saturation 0.7 − 1 = −0.3 clamps to 0, and brightness 0.8 + 0.5 = 1.3 clamps to 1. Alpha 0.4
    // passes through untouched.
    auto grey = WDColor::colorWithHue(0.2, 0.7, 0.8, 0.4)->adjustHue(0, -1, 0.5f);
    EXPECT_EQ(grey->saturation(), 0);
    EXPECT_EQ(grey->brightness(), 1);
    EXPECT_EQ(grey->alpha(), 0.4);
}

TEST(WDColor, BlendEndsAreTheTwoColours) {
    auto red = WDColor::colorWithRed(1, 0, 0, 1);
    auto blue = WDColor::colorWithRed(0, 0, 1, 0.5);
    // Fraction 0 gives the receiver unchanged. Fraction 1 gives the other colour, including its
    // alpha of 0.5.
    EXPECT_TRUE(red->blendedColorWithFraction(0, *blue)->isEqual(*red));
    auto other = red->blendedColorWithFraction(1, *blue);
    EXPECT_FLOAT_EQ(other->blue(), 1);
    EXPECT_FLOAT_EQ(other->red(), 0);
    EXPECT_EQ(other->alpha(), 0.5);
}

TEST(WDColor, DerivedColours) {
    auto yellow = WDColor::yellowColor();
    // Yellow (1, 1, 0) inverts to blue (0, 0, 1). Its complement, hue 1/6 + 1/2 = 2/3, is that
    // same blue.
    auto inverted = yellow->inverted();
    EXPECT_FLOAT_EQ(inverted->blue(), 1);
    EXPECT_FLOAT_EQ(inverted->red(), 0);
    EXPECT_TRUE(yellow->complement()->isEqual(*inverted));
    EXPECT_EQ(yellow->desaturated()->saturation(), 0);
    // Red 0.5 + 0.8 clamps to 1 and green 0.5 − 0.7 clamps to 0.
    auto balanced = WDColor::colorWithRed(0.5f, 0.5f, 0.5f, 1)->colorBalanceRed(0.8f, -0.7f, 0);
    EXPECT_FLOAT_EQ(balanced->red(), 1);
    EXPECT_FLOAT_EQ(balanced->green(), 0);
    EXPECT_EQ(yellow->colorWithAlphaComponent(0.25f)->alpha(), 0.25);
}

TEST(WDColor, DictionaryAndDataForms) {
    auto color = WDColor::colorWithHue(0.25, 0.5, 0.75, 1);
    EXPECT_TRUE(WDColor::colorWithDictionary(color->dictionary())->isEqual(*color));
    // The dictionary form is read without clamping; missing keys read 0.
    auto loose = WDColor::colorWithDictionary(sys::Dictionary{{"hue", 1.5}});
    EXPECT_EQ(loose->hue(), 1.5);
    EXPECT_EQ(loose->alpha(), 0);
    // The data form round-trips only to within 1e-4, so values are compared near rather than
    // equal.
    auto fromData = WDColor::colorWithData(color->colorData());
    ASSERT_TRUE(fromData);
    EXPECT_NEAR(fromData->saturation(), 0.5, 1e-4);
    // Three bytes are too short for the data form, so no colour is made.
    EXPECT_EQ(WDColor::colorWithData(sys::Data{1, 2, 3}), nullptr);
}

TEST(WDColor, ShaderValueIsFourNativeFloats) {
    // The shader form is red, green, blue and alpha as four native floats, in that order.
    const sys::Data bytes = WDColor::colorWithRed(1, 0.5f, 0, 0.25)->shaderValue();
    ASSERT_EQ(bytes.size(), 16u);
    float values[4];
    std::memcpy(values, bytes.data(), 16);
    EXPECT_FLOAT_EQ(values[0], 1);
    EXPECT_FLOAT_EQ(values[1], 0.5f);
    EXPECT_FLOAT_EQ(values[2], 0);
    EXPECT_FLOAT_EQ(values[3], 0.25f);
}

} // namespace

#include "base/ColorAdditions.h"

namespace {

TEST(ColorAdditions, SaturatedRandomColoursKeepTheirSaturationAndBrightness) {
    for (int i = 0; i < 20; ++i) {
        // Only the hue is random. Saturation 0.69 and brightness 0.75 are fixed, and all twenty
        // draws must keep them.
        const gfx::Color color = saturatedRandomColor();
        EXPECT_NEAR(saturation(color), 0.69f, 1e-5);
        EXPECT_NEAR(brightness(color), 0.75f, 1e-6);
        EXPECT_EQ(color.alpha, 1);
    }
    EXPECT_EQ(randomColor(false).alpha, 1);
    // With translucency asked for, alpha is drawn from the half-open range [0.5, 1).
    const double alpha = randomColor(true).alpha;
    EXPECT_GE(alpha, 0.5);
    EXPECT_LT(alpha, 1.0);
    EXPECT_NEAR(hue(gfx::Color{0, 1, 1}), 0.5f, 1e-6);
    EXPECT_EQ(shaderValue(gfx::Color{1, 0, 0, 1}).size(), 16u);
}

TEST(WDColor, FromAndToDrawingColours) {
    // The drawing colour converts to HSB and back without loss, and the opaque form forces alpha
    // to 1.
    auto color = WDColor::colorWithUIColor(gfx::Color{0, 0, 1, 0.5});
    EXPECT_NEAR(color->hue(), 2.0 / 3, 1e-6);
    EXPECT_EQ(color->alpha(), 0.5);
    EXPECT_EQ(color->UIColor(), (gfx::Color{0, 0, 1, 0.5}));
    EXPECT_EQ(color->opaqueUIColor().alpha, 1);
}

} // namespace
