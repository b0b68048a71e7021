#pragma once

// The chosen shape or sticker, shared by the shape picker, the main screen
// and the painting's shape texture.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <cstdint>

class PartFill {
public:
    static PartFill& part();

    [[nodiscard]] const gfx::ImagePtr& shapeImage() const { return shapeImage_; }
    void setShapeImage(gfx::ImagePtr image) { shapeImage_ = std::move(image); }
    [[nodiscard]] double angle() const { return angle_; }
    void setAngle(double angle) { angle_ = angle; }
    [[nodiscard]] int64_t partType() const { return partType_; }
    void setPartType(int64_t type) { partType_ = type; }
    [[nodiscard]] const gfx::Rect& rect() const { return rect_; }
    void setRect(const gfx::Rect& rect) { rect_ = rect; }

private:
    PartFill() = default;

    gfx::ImagePtr shapeImage_;
    double angle_ = 0;
    int64_t partType_ = 0;
    gfx::Rect rect_;
};
