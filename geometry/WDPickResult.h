#pragma once

// What of a path lies under a touch, or where a point should snap to.

#include "platform/gfx/Geometry.h"
#include "platform/sys/Object.h"

#include <cstdint>
#include <memory>

class WDAbstractPath;
class WDBezierNode;

// What was hit; the same numbers name the handles of a node.
enum WDPickType : int32_t {
    WDPickNothing = 0,
    WDPickInHandle = 1,
    WDPickAnchor = 2,
    WDPickOutHandle = 3,
    WDPickFill = 4,
    WDPickEdge = 5,
};

// Snap flags; paths look only at these bits.
enum WDSnapFlags : uint32_t {
    WDSnapNodes = 1,
    WDSnapEdges = 2,
    WDSnapFill = 8,
    WDSnapNodesAndEdges = 32,
};

// Whether the square of side `tolerance` centred on the point reaches the
// bounds (edges included).
[[nodiscard]] bool toleranceSquareMeets(gfx::Point point, float tolerance, const gfx::Rect& bounds);

class WDPickResult : public sys::Object {
public:
    // Every field at its default.
    static std::shared_ptr<WDPickResult> pickResult() { return std::make_shared<WDPickResult>(); }

    [[nodiscard]] bool snapped() const { return snapped_; }
    [[nodiscard]] int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    [[nodiscard]] std::shared_ptr<WDAbstractPath> element() const { return element_.lock(); }
    void setElement(const std::shared_ptr<WDAbstractPath>& element) { element_ = element; }
    [[nodiscard]] std::shared_ptr<WDBezierNode> node() const { return node_.lock(); }
    void setNode(const std::shared_ptr<WDBezierNode>& node) { node_ = node; }
    [[nodiscard]] uint64_t nodePosition() const { return nodePosition_; }
    void setNodePosition(uint64_t position) { nodePosition_ = position; }
    [[nodiscard]] double distance() const { return distance_; }
    void setDistance(double distance) { distance_ = distance; }
    [[nodiscard]] double t() const { return t_; }
    void setT(double t) { t_ = t; }
    [[nodiscard]] gfx::Point snappedPoint() const { return snappedPoint_; }
    // Also marks the result snapped.
    void setSnappedPoint(gfx::Point point) {
        snappedPoint_ = point;
        snapped_ = true;
    }
    [[nodiscard]] gfx::Point splitInPoint() const { return splitInPoint_; }
    void setSplitInPoint(gfx::Point point) { splitInPoint_ = point; }
    [[nodiscard]] gfx::Point splitOutPoint() const { return splitOutPoint_; }
    void setSplitOutPoint(gfx::Point point) { splitOutPoint_ = point; }
    [[nodiscard]] gfx::Point splitSegmentOutPoint() const { return splitSegmentOutPoint_; }
    void setSplitSegmentOutPoint(gfx::Point point) { splitSegmentOutPoint_ = point; }
    [[nodiscard]] gfx::Point splitSegmentInPoint() const { return splitSegmentInPoint_; }
    void setSplitSegmentInPoint(gfx::Point point) { splitSegmentInPoint_ = point; }

    [[nodiscard]] std::string className() const override { return "WDPickResult"; }

private:
    bool snapped_ = false;
    int32_t type_ = WDPickNothing;
    std::weak_ptr<WDAbstractPath> element_;
    std::weak_ptr<WDBezierNode> node_;
    uint64_t nodePosition_ = 0;
    double distance_ = 0;
    double t_ = 0;
    gfx::Point snappedPoint_;
    gfx::Point splitInPoint_;
    gfx::Point splitOutPoint_;
    gfx::Point splitSegmentOutPoint_;
    gfx::Point splitSegmentInPoint_;
};
