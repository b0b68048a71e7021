#pragma once

// A point of three 32-bit floats; in path nodes z carries the pen pressure.
// Arithmetic answers new points; only the setters change a point.

#include "platform/gfx/Geometry.h"
#include "platform/sys/Object.h"

#include <memory>
#include <string>

class WD3DPoint : public sys::Object {
public:
    WD3DPoint() = default;
    WD3DPoint(float x, float y, float z) : x_(x), y_(y), z_(z) {}

    static std::shared_ptr<WD3DPoint> pointWithX(float x, float y, float z);
    // z = 0.
    static std::shared_ptr<WD3DPoint> pointWithCGPoint(gfx::Point point);

    [[nodiscard]] float x() const { return x_; }
    [[nodiscard]] float y() const { return y_; }
    [[nodiscard]] float z() const { return z_; }
    void setX(float x) { x_ = x; }
    void setY(float y) { y_ = y; }
    void setZ(float z) { z_ = z; }
    [[nodiscard]] gfx::Point CGPoint() const { return {x_, y_}; }
    // Keeps z.
    void setCGPoint(gfx::Point point);

    [[nodiscard]] std::shared_ptr<WD3DPoint> add(const WD3DPoint& other) const;
    [[nodiscard]] std::shared_ptr<WD3DPoint> subtract(const WD3DPoint& other) const;
    [[nodiscard]] std::shared_ptr<WD3DPoint> multiply(const WD3DPoint& other) const;
    [[nodiscard]] std::shared_ptr<WD3DPoint> multiplyByScalar(float scalar) const;
    [[nodiscard]] float dot(const WD3DPoint& other) const;
    [[nodiscard]] float magnitude() const;
    // Across all three components, so pressure counts as a third axis.
    [[nodiscard]] float distanceTo(const WD3DPoint& other) const;
    [[nodiscard]] float distance2d(const WD3DPoint& other) const;
    // The zero point stays zero.
    [[nodiscard]] std::shared_ptr<WD3DPoint> normalize() const;
    [[nodiscard]] std::shared_ptr<WD3DPoint> unitVector() const;
    [[nodiscard]] std::shared_ptr<WD3DPoint> abs() const;
    [[nodiscard]] std::shared_ptr<WD3DPoint> invert() const;
    // x and y through the transform in 64-bit; z unchanged.
    [[nodiscard]] std::shared_ptr<WD3DPoint> transform(const gfx::AffineTransform& transform) const;
    [[nodiscard]] bool isZero() const { return x_ == 0 && y_ == 0 && z_ == 0; }
    [[nodiscard]] bool isDegenerate() const;

    [[nodiscard]] std::string className() const override { return "WD3DPoint"; }
    [[nodiscard]] bool isEqual(const sys::Object& other) const override;
    [[nodiscard]] std::size_t hash() const override;
    [[nodiscard]] std::string description() const override;
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;

private:
    float x_ = 0;
    float y_ = 0;
    float z_ = 0;
};
