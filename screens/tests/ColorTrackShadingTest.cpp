/*
 * Checks the track helpers mode by mode against one sample colour. colorTrackShading gives a
 * function of t in [0, 1]; colorChangesTrack says whether a new colour needs a track redrawn;
 * colorTrackComponent reads the track's own value from a colour. The modes are only the integers
 * used here, with the values they are expected to produce.
 */
#include "screens/ColorTrackShading.h"

#include "base/WDColor.h"

#include <gtest/gtest.h>

namespace {

gfx::Color at(int mode, const WDColor* color, double t) {
    // Builds the mode's shading for the colour and samples it at t.
    return colorTrackShading(mode, color)(t);
}

void expectColor(const gfx::Color& c, double r, double g, double b, double a) {
    EXPECT_NEAR(c.red, r, 1e-6);
    EXPECT_NEAR(c.green, g, 1e-6);
    EXPECT_NEAR(c.blue, b, 1e-6);
    EXPECT_NEAR(c.alpha, a, 1e-6);
}

TEST(ColorTrackShading, EachModeRampsBetweenItsEnds) {
    // The colour's alpha is 0.5, yet every expected colour but mode 6 has alpha 1, so those tracks
    // ignore the colour's alpha.
    const auto c = WDColor::colorWithRed(0.2f, 0.4f, 0.6f, 0.5);
    const double r = c->red(), g = c->green(), b = c->blue(), v = c->brightness();
    struct Case {
        int mode;
        double t;
        gfx::Color expected;
    };
    const Case cases[] = {
        {3, 0, {0, g, b, 1}},
        {3, 1, {1, g, b, 1}},
        {4, 0.5, {r, 0.5, b, 1}},
        {5, 1, {r, g, 1, 1}},
        {7, 0, {0, 1, 1, 1}},
        {7, 1, {1, 0, 0, 1}},
        {8, 0.25, {0.75, 0.25, 0.75, 1}},
        {9, 0.5, {0.5, 0.5, 0.5, 1}},
        {6, 0.3, {r, g, b, 0.3}},
        {2, 0, {0, 0, 0, 1}},
        {2, 1, {r / v, g / v, b / v, 1}},
        {0, 0.5, {0, 0, 0, 1}},
        {10, 0.5, {0, 0, 0, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        expectColor(at(k.mode, c.get(), k.t), k.expected.red, k.expected.green, k.expected.blue,
                    k.expected.alpha);
    }
    // Saturation 0 is grey at the colour's brightness.
    const auto grey = at(1, c.get(), 0);
    EXPECT_NEAR(grey.red, c->brightness(), 1e-6);
    EXPECT_NEAR(grey.blue, c->brightness(), 1e-6);
}

TEST(ColorTrackShading, WhatChangesATrack) {
    const auto base = WDColor::colorWithHue(0.3, 0.5, 0.5, 1);
    const auto alpha = WDColor::colorWithHue(0.3, 0.5, 0.5, 0.2);
    const auto hue = WDColor::colorWithHue(0.4, 0.5, 0.5, 1);
    const auto sat = WDColor::colorWithHue(0.3, 0.7, 0.5, 1);
    const auto bright = WDColor::colorWithHue(0.3, 0.5, 0.7, 1);
    // With no earlier colour, mode 6 counts as changed.
    EXPECT_TRUE(colorChangesTrack(6, nullptr, *base));
    // For each of these modes, a change of alpha alone never asks for a redraw, but a change of
    // hue always does.
    for (int mode : {0, 1, 2, 3, 6, 7, 10}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(colorChangesTrack(mode, base.get(), *alpha));
        EXPECT_TRUE(colorChangesTrack(mode, base.get(), *hue));
    }
    // Mode 1 ignores saturation and follows brightness, mode 2 the reverse, and mode 6 follows
    // both.
    EXPECT_FALSE(colorChangesTrack(1, base.get(), *sat));
    EXPECT_TRUE(colorChangesTrack(1, base.get(), *bright));
    EXPECT_TRUE(colorChangesTrack(2, base.get(), *sat));
    EXPECT_FALSE(colorChangesTrack(2, base.get(), *bright));
    EXPECT_TRUE(colorChangesTrack(6, base.get(), *sat));
    EXPECT_TRUE(colorChangesTrack(6, base.get(), *bright));
}

TEST(ColorTrackShading, ComponentsByMode) {
    const auto c = WDColor::colorWithHue(0.1, 0.2, 0.3, 0.4);
    // The component comes back in an optional-like value. Modes 0, 1, 2 and 6 read hue,
    // saturation, brightness and alpha; modes 7, 4 and 9 read red, green and blue; 10 and −1 read
    // nothing.
    EXPECT_FLOAT_EQ(*colorTrackComponent(0, *c), 0.1f);
    EXPECT_FLOAT_EQ(*colorTrackComponent(1, *c), 0.2f);
    EXPECT_FLOAT_EQ(*colorTrackComponent(2, *c), 0.3f);
    EXPECT_FLOAT_EQ(*colorTrackComponent(6, *c), 0.4f);
    EXPECT_FLOAT_EQ(*colorTrackComponent(7, *c), c->red());
    EXPECT_FLOAT_EQ(*colorTrackComponent(4, *c), c->green());
    EXPECT_FLOAT_EQ(*colorTrackComponent(9, *c), c->blue());
    EXPECT_FALSE(colorTrackComponent(10, *c));
    EXPECT_FALSE(colorTrackComponent(-1, *c));
}

} // namespace
