/*
 * Each arithmetic result comes from pointWithX as a new shared point. Lengths, normalising and
 * unit vectors include z, while distance2d and transform work on x and y only. Equality compares
 * components exactly, and copy always makes a new point.
 */
#include "base/WD3DPoint.h"

#include <cmath>
#include <cstdio>
#include <functional>

std::shared_ptr<WD3DPoint> WD3DPoint::pointWithX(float x, float y, float z) {
    return std::make_shared<WD3DPoint>(x, y, z);
}

std::shared_ptr<WD3DPoint> WD3DPoint::pointWithCGPoint(gfx::Point point) {
    // The 64-bit point's values are narrowed to float.
    return pointWithX(static_cast<float>(point.x), static_cast<float>(point.y), 0);
}

void WD3DPoint::setCGPoint(gfx::Point point) {
    x_ = static_cast<float>(point.x);
    y_ = static_cast<float>(point.y);
}

std::shared_ptr<WD3DPoint> WD3DPoint::add(const WD3DPoint& o) const {
    return pointWithX(x_ + o.x_, y_ + o.y_, z_ + o.z_);
}

std::shared_ptr<WD3DPoint> WD3DPoint::subtract(const WD3DPoint& o) const {
    return pointWithX(x_ - o.x_, y_ - o.y_, z_ - o.z_);
}

std::shared_ptr<WD3DPoint> WD3DPoint::multiply(const WD3DPoint& o) const {
    return pointWithX(x_ * o.x_, y_ * o.y_, z_ * o.z_);
}

std::shared_ptr<WD3DPoint> WD3DPoint::multiplyByScalar(float s) const {
    return pointWithX(x_ * s, y_ * s, z_ * s);
}

float WD3DPoint::dot(const WD3DPoint& o) const { return x_ * o.x_ + y_ * o.y_ + z_ * o.z_; }

float WD3DPoint::magnitude() const { return std::sqrt(x_ * x_ + y_ * y_ + z_ * z_); }

float WD3DPoint::distanceTo(const WD3DPoint& o) const {
    const float dx = x_ - o.x_, dy = y_ - o.y_, dz = z_ - o.z_;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float WD3DPoint::distance2d(const WD3DPoint& o) const {
    const float dx = x_ - o.x_, dy = y_ - o.y_;
    return std::sqrt(dx * dx + dy * dy);
}

std::shared_ptr<WD3DPoint> WD3DPoint::normalize() const {
    const float length = magnitude();
    // A zero or NaN length scales by 1, which answers an unchanged copy instead of dividing by
    // zero.
    return multiplyByScalar(length > 0 ? 1.0f / length : 1.0f);
}

std::shared_ptr<WD3DPoint> WD3DPoint::unitVector() const {
    const float length = magnitude();
    // Written as !(length > 0) so that a NaN length also returns an unchanged copy.
    if (!(length > 0)) return pointWithX(x_, y_, z_);
    return pointWithX(x_ / length, y_ / length, z_ / length);
}

std::shared_ptr<WD3DPoint> WD3DPoint::abs() const {
    return pointWithX(std::fabs(x_), std::fabs(y_), std::fabs(z_));
}

std::shared_ptr<WD3DPoint> WD3DPoint::invert() const { return pointWithX(-x_, -y_, -z_); }

std::shared_ptr<WD3DPoint> WD3DPoint::transform(const gfx::AffineTransform& t) const {
    // CGPoint() widens x and y for the transform; the result is narrowed back to float.
    const gfx::Point p = t.apply(CGPoint());
    return pointWithX(static_cast<float>(p.x), static_cast<float>(p.y), z_);
}

bool WD3DPoint::isDegenerate() const { return std::isnan(x_) || std::isnan(y_) || std::isnan(z_); }

bool WD3DPoint::isEqual(const sys::Object& other) const {
    const auto* point = dynamic_cast<const WD3DPoint*>(&other);
    // Exact float comparison, so a point with a NaN component is not equal even to itself.
    return point != nullptr && point->x_ == x_ && point->y_ == y_ && point->z_ == z_;
}

std::size_t WD3DPoint::hash() const {
    const std::hash<float> h;
    // Weights the y and z hashes by 31 and 961 (31 × 31) before the XOR; equal points have equal
    // components and so hash alike.
    return h(x_) ^ (h(y_) * 31) ^ (h(z_) * 961);
}

std::string WD3DPoint::description() const {
    char text[128];
    std::snprintf(text, sizeof text, ": {x: %f, y: %f, z: %f}", x_, y_, z_);
    return sys::Object::description() + text;
}

// Answers a new point even when this one is shared, so the copy's setters never touch the
// original.
std::shared_ptr<sys::Object> WD3DPoint::copy() const { return pointWithX(x_, y_, z_); }
