/*
 * Tests the 3-D point type: normalising, distances that count or ignore z, arithmetic that returns
 * new points, transforms and 2-D setters that keep z, equality, hashing and copying. expectPoint
 * compares each coordinate with float tolerance.
 */
#include "base/WD3DPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void expectPoint(const WD3DPoint& p, float x, float y, float z) {
    EXPECT_FLOAT_EQ(p.x(), x);
    EXPECT_FLOAT_EQ(p.y(), y);
    EXPECT_FLOAT_EQ(p.z(), z);
}

TEST(WD3DPoint, NormalizeAndUnitVectorNeverDivideByZero) {
    const WD3DPoint zero(0, 0, 0), p(3, 4, 0);
    // Normalising the zero vector must return zero rather than dividing by zero.
    expectPoint(*zero.normalize(), 0, 0, 0);
    expectPoint(*zero.unitVector(), 0, 0, 0);
    expectPoint(*p.normalize(), 0.6f, 0.8f, 0);
    expectPoint(*p.unitVector(), 0.6f, 0.8f, 0);
}

TEST(WD3DPoint, PressureCountsInDistanceToButNotDistance2d) {
    const WD3DPoint a(0, 0, 0), b(0, 0, 1);
    // distanceTo counts z, so (0, 0, 0) to (0, 0, 1) is 1, while distance2d ignores z and gives 0.
    // (1, 2, 2) has magnitude √9 = 3, and the dot product is 4 + 10 + 18 = 32.
    EXPECT_EQ(a.distanceTo(b), 1);
    EXPECT_EQ(a.distance2d(b), 0);
    EXPECT_EQ(WD3DPoint(1, 2, 2).magnitude(), 3);
    EXPECT_EQ(WD3DPoint(1, 2, 3).dot(WD3DPoint(4, 5, 6)), 32);
}

TEST(WD3DPoint, ArithmeticAnswersNewPoints) {
    const WD3DPoint a(1, 2, 3), b(4, -5, 6);
    expectPoint(*a.add(b), 5, -3, 9);
    expectPoint(*a.subtract(b), -3, 7, -3);
    expectPoint(*a.multiply(b), 4, -10, 18);
    expectPoint(*a.multiplyByScalar(2), 2, 4, 6);
    expectPoint(*b.abs(), 4, 5, 6);
    expectPoint(*a.invert(), -1, -2, -3);
    // a is unchanged after every operation above, so each operation returns a new point instead of
    // changing its receiver.
    expectPoint(a, 1, 2, 3);
}

TEST(WD3DPoint, TransformAndCGPointKeepZ) {
    const WD3DPoint p(1, 1, 0.7f);
    expectPoint(*p.transform(gfx::AffineTransform::translation(10, 5)), 11, 6, 0.7f);
    WD3DPoint q(0, 0, 0.3f);
    // setCGPoint replaces only x and y and keeps z at 0.3, while pointWithCGPoint starts z at 0.
    q.setCGPoint({1.5, 2.5});
    expectPoint(q, 1.5f, 2.5f, 0.3f);
    expectPoint(*WD3DPoint::pointWithCGPoint({7, 8}), 7, 8, 0);
}

TEST(WD3DPoint, EqualityIsExactAndNaNIsDegenerate) {
    EXPECT_TRUE(WD3DPoint(1, 2, 3).isEqual(WD3DPoint(1, 2, 3)));
    EXPECT_FALSE(WD3DPoint(1, 2, 3).isEqual(WD3DPoint(1, 2, 3.001f)));
    EXPECT_EQ(WD3DPoint(1, 2, 3).hash(), WD3DPoint(1, 2, 3).hash());
    EXPECT_TRUE(WD3DPoint(0, 0, std::numeric_limits<float>::quiet_NaN()).isDegenerate());
    EXPECT_FALSE(WD3DPoint(0, 0, 0).isDegenerate());
    EXPECT_TRUE(WD3DPoint(0, 0, 0).isZero());
    // copy returns a base-class pointer, and the cast back to WD3DPoint must succeed.
    auto copy = std::dynamic_pointer_cast<WD3DPoint>(WD3DPoint(1, 2, 3).copy());
    ASSERT_TRUE(copy);
    expectPoint(*copy, 1, 2, 3);
}

} // namespace
