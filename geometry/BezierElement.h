#pragma once

// One element of a platform path as an object, and the measuring of single
// elements. The point (+∞, +∞) marks "no point" throughout.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"
#include "platform/sys/Object.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Element kinds, numbered as the platform path numbers them.
enum BezierElementType : int32_t {
    BezierElementMoveTo = 0,
    BezierElementLineTo = 1,
    BezierElementQuadCurveTo = 2,
    BezierElementCurveTo = 3,
    BezierElementClose = 4,
};

inline constexpr gfx::Point kNoPoint{std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::infinity()};

class BezierElement : public sys::Object {
public:
    BezierElement() = default;

    static std::shared_ptr<BezierElement> elementWithPathElement(const gfx::PathElement& element);

    // Appends the element to the path; an unknown kind appends nothing.
    void addToPath(gfx::Path& path) const;
    [[nodiscard]] std::string stringValue() const { return {}; }

    [[nodiscard]] int32_t elementType() const { return elementType_; }
    void setElementType(int32_t type) { elementType_ = type; }
    [[nodiscard]] gfx::Point point() const { return point_; }
    void setPoint(gfx::Point p) { point_ = p; }
    [[nodiscard]] gfx::Point controlPoint1() const { return controlPoint1_; }
    void setControlPoint1(gfx::Point p) { controlPoint1_ = p; }
    [[nodiscard]] gfx::Point controlPoint2() const { return controlPoint2_; }
    void setControlPoint2(gfx::Point p) { controlPoint2_ = p; }

    [[nodiscard]] std::string className() const override { return "BezierElement"; }

private:
    int32_t elementType_ = BezierElementMoveTo;
    gfx::Point point_ = kNoPoint;
    gfx::Point controlPoint1_ = kNoPoint;
    gfx::Point controlPoint2_ = kNoPoint;
};

using BezierElementList = std::vector<std::shared_ptr<BezierElement>>;

// Appends the element; a missing element is ignored.
void elementsApplier(BezierElementList& list, const gfx::PathElement* element);
// Lengths by 6 chords, summed in double and answered in single precision.
[[nodiscard]] float sampledCubicLength(gfx::Point start, gfx::Point control1, gfx::Point control2,
                                       gfx::Point end);
[[nodiscard]] float sampledQuadLength(gfx::Point start, gfx::Point control, gfx::Point end);
// The element drawn from the current point c, in a subpath that started at s.
[[nodiscard]] double bezierElementLength(const BezierElement& element, gfx::Point c, gfx::Point s);
// The point at t of the element drawn from c; the direction is written only
// when asked for (and not for an unknown kind).
[[nodiscard]] gfx::Point bezierElementPointAtT(const BezierElement& element, gfx::Point* direction,
                                               gfx::Point c, gfx::Point s, double t);
