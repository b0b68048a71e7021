/*
 * Tests small shared helpers: short identifiers, an HMAC-SHA1 digest with hexadecimal output,
 * random numbers, 2-D geometry and easing, quads built from rectangles, and device-identifier
 * checks. Each test either calls a helper with fixed inputs and compares against hand-worked
 * values, or repeats a random helper many times and checks its range.
 */
#include "base/DeviceTests.h"
#include "base/GeometryUtilities.h"
#include "base/Identifiers.h"
#include "base/Quad.h"
#include "base/RandomNumbers.h"

#include "document/DataEncodings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(Identifiers, ShortUUIDIsAFileSafe22CharacterName) {
    const std::string first = shortUUIDString();
    // Each of 200 fresh identifiers must be 22 characters long, free of '/' and '=', and different
    // from the first one drawn.
    for (int i = 0; i < 200; ++i) {
        const std::string id = shortUUIDString();
        EXPECT_EQ(id.size(), 22u);
        EXPECT_EQ(id.find('/'), std::string::npos);
        EXPECT_EQ(id.find('='), std::string::npos);
        EXPECT_NE(id, first);
    }
}

TEST(Identifiers, HmacSha1UnderTheEmptyKey) {
    EXPECT_EQ(hexadecimalString(hmacSHA1Digest({})), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const sys::Data digest = hmacSHA1Digest(sys::Data(text.begin(), text.end()));
    // A digest of text must be 20 bytes, the SHA-1 output size, and must differ from the digest of
    // empty input.
    EXPECT_EQ(digest.size(), 20u);
    EXPECT_NE(hexadecimalString(digest), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
}

TEST(RandomNumbers, StayInTheirRanges) {
    for (int i = 0; i < 1000; ++i) {
        const float f = randomFloat();
        EXPECT_GE(f, 0);
        EXPECT_LT(f, 1);
        // The upper bound of randomIntInRange is exclusive: (0, 10) yields 0 through 9, while
        // equal bounds such as (5, 5) still yield 5.
        const int n = randomIntInRange(0, 10);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 9);
        EXPECT_EQ(randomIntInRange(5, 5), 5);
    }
}

TEST(GeometryUtilities, NormalizePoint) {
    // The zero vector normalises to itself rather than dividing by zero. The vector (3, 4) has
    // length 5, so it normalises to (0.6, 0.8).
    EXPECT_EQ(normalizePoint({0, 0}), gfx::Point(0, 0));
    const gfx::Point p = normalizePoint({3, 4});
    EXPECT_NEAR(p.x, 0.6, 1e-6);
    EXPECT_NEAR(p.y, 0.8, 1e-6);
}

TEST(GeometryUtilities, Collinearity) {
    struct Case {
        gfx::Point a, b, c;
        bool collinear;
    } cases[] = {{{0, 0}, {1, 1}, {2, 2}, true},
                 {{0, 0}, {1, 0}, {0, 1}, false},
                 {{3, 3}, {3, 3}, {3, 3}, true},
                 {{0, 0}, {2, 2}, {1, 1}, true}};
    // The cases include three identical points and a middle point given last, so collinearity must
    // not depend on the order of the points.
    for (const auto& c : cases)
        EXPECT_EQ(pointsAreCollinear(c.a, c.b, c.c), c.collinear);
}

TEST(GeometryUtilities, RectangleHelpers) {
    // Centring a 4 × 6 rectangle at (10, 10) puts its origin at (10 − 2, 10 − 3) = (8, 7).
    // Including (15, −5) stretches the rectangle to x 0..15 and y −5..10.
    EXPECT_EQ(rectCenteredAtPoint({10, 10}, 4, 6), gfx::Rect(8, 7, 4, 6));
    EXPECT_EQ(rectIncludingPoint({0, 0, 10, 10}, {15, -5}), gfx::Rect(0, -5, 15, 15));
    EXPECT_EQ(rectIncludingPoint({0, 0, 10, 10}, {5, 5}), gfx::Rect(0, 0, 10, 10));
}

TEST(GeometryUtilities, OrientationTransforms) {
    // Orientations 1 and 0 give the identity. Orientation 3 turns (1, 0) into (0, 1), orientation
    // 2 into (−1, 0), and orientation 4 gives y = −1.
    EXPECT_TRUE(transformForInterfaceOrientation(1).isIdentity());
    EXPECT_TRUE(transformForInterfaceOrientation(0).isIdentity());
    const gfx::Point turned = transformForInterfaceOrientation(3).apply(gfx::Point{1, 0});
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12);
    const gfx::Point upsideDown = transformForInterfaceOrientation(2).apply(gfx::Point{1, 0});
    EXPECT_NEAR(upsideDown.x, -1, 1e-12);
    const gfx::Point left = transformForInterfaceOrientation(4).apply(gfx::Point{1, 0});
    EXPECT_NEAR(left.y, -1, 1e-12);
}

TEST(GeometryUtilities, SineEase) {
    EXPECT_NEAR(sineEase(0), 0, 1e-6);
    EXPECT_NEAR(sineEase(0.5f), 0.5, 1e-6);
    EXPECT_NEAR(sineEase(1), 1, 1e-6);
    // Early in the curve the eased value lags behind the linear one, and late in the curve it
    // leads.
    EXPECT_LT(sineEase(0.1f), 0.1f);
    EXPECT_GT(sineEase(0.9f), 0.9f);
    // π·t comes from the double π: the float π gives 0.0113659501 here.
    EXPECT_FLOAT_EQ(sineEase(0.068f), 0.0113659203f);
    EXPECT_FLOAT_EQ(sineEase(0.107f), 0.0279842615f);
}

TEST(Quad, CornersGoAroundTheRectangle) {
    const Quad quad = quadWithRect({1, 2, 3, 4});
    // The corners run from the origin (1, 2), along the width to (4, 2), down the height to (4,
    // 6), and back to x = 1.
    EXPECT_EQ(quad, quadMake(1, 2, 4, 2, 4, 6, 1, 6));
    EXPECT_EQ(quadBoundingRect(quad), gfx::Rect(1, 2, 3, 4));
}

TEST(Quad, RotatedSquareBoundsGrowBySqrtTwo) {
    const auto rotation = gfx::AffineTransform::rotation(std::numbers::pi / 4);
    // A 10 × 10 square centred on the origin and turned 45° has a diagonal of 10√2 ≈ 14.14, which
    // becomes both its bounding width and its bounding height.
    const gfx::Rect bounds = quadBoundingRect(quadWithRectTransformed({-5, -5, 10, 10}, rotation));
    EXPECT_NEAR(bounds.size.width, 10 * std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(bounds.size.height, 10 * std::sqrt(2.0), 1e-4);
}

TEST(DeviceTests, HDCapableIdentifiers) {
    struct Case {
        const char* identifier;
        bool capable;
    } cases[] = {{"iPhone3,1", false}, {"iPad1,1", false}, {"iPhone4,1", true}, {"iPad2,1", true},
                 {"iPod4,1", false},   {"iPod5,1", true},  {"x86_64", false},   {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isHDCapableIdentifier(c.identifier), c.capable) << c.identifier;
    EXPECT_GT(systemMajorVersion(), 0);
}

} // namespace
