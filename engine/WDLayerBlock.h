/*
 * Holds one block: its image bytes, the rectangle it was built from, and placement values (centre,
 * scale, angle and an affine transform). Callers read and set these values separately, and no
 * setter touches any other field, so changing the scale leaves the transform and bound as they
 * were. The id is made once in the constructor and has no setter. The name starts empty, and the
 * bound stays as constructed.
 */
#pragma once

// An image of a rectangle cut out of a layer, with its placement.

#include "platform/gfx/Geometry.h"
#include "platform/sys/Object.h"
#include "platform/sys/Value.h"

#include <optional>
#include <string>

class WDLayerBlock : public sys::Object {
public:
    WDLayerBlock(sys::Data imageData, const gfx::Rect& rect);

    [[nodiscard]] std::string className() const override { return "WDLayerBlock"; }
    void updateBound() {}

    [[nodiscard]] const gfx::AffineTransform& transform() const { return transform_; }
    void setTransform(const gfx::AffineTransform& transform) { transform_ = transform; }
    [[nodiscard]] const gfx::Point& center() const { return center_; }
    void setCenter(const gfx::Point& center) { center_ = center; }
    [[nodiscard]] double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    [[nodiscard]] double angle() const { return angle_; }
    void setAngle(double angle) { angle_ = angle; }
    [[nodiscard]] const std::string& uuid() const { return uuid_; }
    [[nodiscard]] const std::optional<std::string>& name() const { return name_; }
    [[nodiscard]] const gfx::Rect& bound() const { return bound_; }
    [[nodiscard]] const sys::Data& imageData() const { return imageData_; }
    void setImageData(sys::Data data) { imageData_ = std::move(data); }

private:
    // A new block starts unscaled and unrotated, with a default-constructed transform.
    double scale_ = 1;
    double angle_ = 0;
    std::string uuid_;
    std::optional<std::string> name_;
    sys::Data imageData_;
    // The centre starts as the centre of the constructor's rectangle.
    gfx::Point center_;
    gfx::Rect bound_;
    gfx::AffineTransform transform_;
};
