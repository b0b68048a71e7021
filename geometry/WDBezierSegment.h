#pragma once

// A cubic segment on four shared 3D points, whose z (pressure) takes part in
// splitting. Paths use it to flatten themselves and to split with pressure.

#include "base/WD3DPoint.h"
#include "geometry/BezierSegmentPoints.h"
#include "platform/sys/Object.h"

#include <memory>
#include <vector>

class WDBezierNode;

class WDBezierSegment : public sys::Object {
public:
    WDBezierSegment() = default;
    WDBezierSegment(std::shared_ptr<WD3DPoint> start, std::shared_ptr<WD3DPoint> outHandle,
                    std::shared_ptr<WD3DPoint> inHandle, std::shared_ptr<WD3DPoint> end);

    // The nodes' own point objects, not copies.
    static std::shared_ptr<WDBezierSegment> segmentWithStart(const WDBezierNode& start,
                                                             const WDBezierNode& end);

    [[nodiscard]] const std::shared_ptr<WD3DPoint>& start() const { return start_; }
    [[nodiscard]] const std::shared_ptr<WD3DPoint>& outHandle() const { return outHandle_; }
    [[nodiscard]] const std::shared_ptr<WD3DPoint>& inHandle() const { return inHandle_; }
    [[nodiscard]] const std::shared_ptr<WD3DPoint>& end() const { return end_; }
    void setStart(std::shared_ptr<WD3DPoint> p) { start_ = std::move(p); }
    void setOutHandle(std::shared_ptr<WD3DPoint> p) { outHandle_ = std::move(p); }
    void setInHandle(std::shared_ptr<WD3DPoint> p) { inHandle_ = std::move(p); }
    void setEnd(std::shared_ptr<WD3DPoint> p) { end_ = std::move(p); }

    [[nodiscard]] BezierSegmentPoints points() const;
    [[nodiscard]] double length() const;
    [[nodiscard]] gfx::Point pointAtT(double t) const;
    [[nodiscard]] gfx::Point slopeAtT(float t) const;
    [[nodiscard]] gfx::Point startSlope() const;
    [[nodiscard]] gfx::Point endSlope() const;
    [[nodiscard]] bool isDegenerate() const;
    // Start equals out handle and in handle equals end, in x, y and z.
    [[nodiscard]] bool isHandleLess() const;
    [[nodiscard]] bool isFlatWithTolerance(float tolerance) const;
    // The halves asked for are overwritten; answers the point at t (with
    // interpolated pressure).
    std::shared_ptr<WD3DPoint> splitAtT(float t, WDBezierSegment* left,
                                        WDBezierSegment* right) const;
    // Appends the segment as a polyline of its own point objects: the start
    // only when the list is empty.
    void flattenIntoArray(std::vector<std::shared_ptr<WD3DPoint>>& points) const;

    [[nodiscard]] std::string className() const override { return "WDBezierSegment"; }

private:
    std::shared_ptr<WD3DPoint> start_ = std::make_shared<WD3DPoint>();
    std::shared_ptr<WD3DPoint> outHandle_ = std::make_shared<WD3DPoint>();
    std::shared_ptr<WD3DPoint> inHandle_ = std::make_shared<WD3DPoint>();
    std::shared_ptr<WD3DPoint> end_ = std::make_shared<WD3DPoint>();
};
