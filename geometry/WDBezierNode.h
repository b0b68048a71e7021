#pragma once

// One node of a cubic Bezier path: an anchor with an incoming (in) and an
// outgoing (out) control handle. The z of each point is the pen pressure.
// The three points are shared objects: the pressure setters change the held
// point in place, and the point setters keep the caller's object.

#include "base/WD3DPoint.h"
#include "document/WDCoding.h"
#include "platform/gfx/Geometry.h"
#include "platform/sys/Object.h"

#include <cstdint>
#include <memory>
#include <string>

// How moving one handle moves the other.
enum WDReflectionMode : int32_t {
    WDReflectionMirrored = 0,    // the other handle mirrors the moved one through the anchor
    WDReflectionIndependent = 1, // the other handle stays
    WDReflectionReversed = 2,    // the other handle keeps its length, opposite to the moved one
};

// Which point a handle edit or a pick is about.
enum WDHandleCode : int32_t {
    WDHandleIn = 1,
    WDHandleAnchor = 2,
    WDHandleOut = 3,
};

class WDBezierNode : public sys::Object, public WDCoding {
public:
    // A node at the origin, mode 0; what the decoder fills in.
    WDBezierNode();

    // In, anchor and out are three separate copies of the point; mode 0.
    static std::shared_ptr<WDBezierNode> bezierNodeWithAnchorPoint(const WD3DPoint& anchor);
    // Copies of the three points; mode derived from them.
    static std::shared_ptr<WDBezierNode>
    bezierNodeWithInPoint(const WD3DPoint& in, const WD3DPoint& anchor, const WD3DPoint& out);
    // Pressure 0; mode 0.
    static std::shared_ptr<WDBezierNode> bezierNodeWithCGAnchorPoint(gfx::Point anchor);
    // Pressure 0; mode derived.
    static std::shared_ptr<WDBezierNode> bezierNodeWithCGInPoint(gfx::Point in, gfx::Point anchor,
                                                                 gfx::Point out);

    [[nodiscard]] const std::shared_ptr<WD3DPoint>& inPoint() const { return inPoint_; }
    [[nodiscard]] const std::shared_ptr<WD3DPoint>& anchorPoint() const { return anchorPoint_; }
    [[nodiscard]] const std::shared_ptr<WD3DPoint>& outPoint() const { return outPoint_; }
    // Ignored for nullptr or the object already held; otherwise the object
    // itself is kept and the mode derived again.
    void setInPoint(std::shared_ptr<WD3DPoint> point);
    void setAnchorPoint(std::shared_ptr<WD3DPoint> point);
    void setOutPoint(std::shared_ptr<WD3DPoint> point);

    [[nodiscard]] float inPressure() const { return inPoint_->z(); }
    [[nodiscard]] float anchorPressure() const { return anchorPoint_->z(); }
    [[nodiscard]] float outPressure() const { return outPoint_->z(); }
    void setInPressure(float pressure) { inPoint_->setZ(pressure); }
    void setAnchorPressure(float pressure) { anchorPoint_->setZ(pressure); }
    void setOutPressure(float pressure) { outPoint_->setZ(pressure); }

    [[nodiscard]] int32_t reflectionMode() const { return reflectionMode_; }
    void setReflectionMode(int32_t mode) { reflectionMode_ = mode; }

    [[nodiscard]] bool selected() const { return selected_; }
    // A change selects or deselects the node and both handles together.
    void setSelected(bool selected);
    [[nodiscard]] bool inSelected() const { return inSelected_; }
    void setInSelected(bool selected) { inSelected_ = selected; }
    [[nodiscard]] bool outSelected() const { return outSelected_; }
    void setOutSelected(bool selected) { outSelected_ = selected; }
    // Transient mark of a drag snapped to the mirror of the other handle.
    [[nodiscard]] bool testHandlerMirror() const { return testHandlerMirror_; }
    void setTestHandlerMirror(bool mirror) { testHandlerMirror_ = mirror; }

    // A handle is present unless it equals the anchor in x, y and z.
    [[nodiscard]] bool hasInPoint() const;
    [[nodiscard]] bool hasOutPoint() const;
    [[nodiscard]] bool isCorner() const;
    [[nodiscard]] gfx::Point inVector() const;
    [[nodiscard]] gfx::Point outVector() const;
    void getInPoint(gfx::Point* in, gfx::Point* anchor, gfx::Point* out,
                    bool* selected = nullptr) const;

    [[nodiscard]] bool isHandleMirror() const;
    [[nodiscard]] bool isHandleReverse() const;
    // Mode from the handles: 0 mirrored, else 2 reversed, else 1.
    void updateReflectMode();

    // New node with transformed points (mode derived, flags cleared).
    [[nodiscard]] std::shared_ptr<WDBezierNode> transform(const gfx::AffineTransform& t) const;
    // In place; mode and flags kept.
    void applyTransform(const gfx::AffineTransform& t);
    [[nodiscard]] std::shared_ptr<WDBezierNode> flippedNode() const;
    void flipHandles();
    // The anchor becomes p itself; the handles keep their offsets and take
    // p's pressure.
    void moveTo(std::shared_ptr<WD3DPoint> p);
    void offset(const WD3DPoint& v);
    void multiply(const WD3DPoint& f);
    void dropHandles();
    void dropInHandle();
    void dropOutHandle();
    // The receiver itself when there is nothing to remove.
    [[nodiscard]] std::shared_ptr<WDBezierNode> chopHandles();
    [[nodiscard]] std::shared_ptr<WDBezierNode> chopOutHandle();
    [[nodiscard]] std::shared_ptr<WDBezierNode> chopInHandle();

    // Moves a handle (code 1 or 3) or the anchor (code 2) and couples the
    // other handle by the mode. Both handles end with pressure 0.
    void changeControlHandleToPointReflectionMode(int32_t code, gfx::Point target, int32_t mode);
    void changeControlHandle(int32_t code, gfx::Point target);
    // The same for codes 1 and 3 on a new node; the receiver is untouched.
    [[nodiscard]] std::shared_ptr<WDBezierNode> moveControlHandle(int32_t code, gfx::Point target,
                                                                  int32_t mode) const;
    // moveControlHandle with code 1 towards 2·anchor − p.
    [[nodiscard]] std::shared_ptr<WDBezierNode> setInPointReflectionMode(gfx::Point p,
                                                                         int32_t mode) const;

    // Pen-tool drag tests; the radius is 8 / viewScale document points.
    [[nodiscard]] bool isNearToAnchor(gfx::Point p, double viewScale) const;
    [[nodiscard]] bool isNearToInHandle(gfx::Point p, double viewScale) const;
    [[nodiscard]] bool isNearToOutHandle(gfx::Point p, double viewScale) const;
    [[nodiscard]] gfx::Point theMirrorPointOfOutPoint() const;
    [[nodiscard]] gfx::Point theMirrorPointOfInPoint() const;
    [[nodiscard]] bool isNearAtTheMirrorPointOfOutPoint(gfx::Point p, double viewScale) const;
    [[nodiscard]] bool isNearAtTheMirrorPointOfInPoint(gfx::Point p, double viewScale) const;
    [[nodiscard]] bool isNearAtTheReversePointOfOutPoint(gfx::Point p) const;
    [[nodiscard]] bool isNearAtTheReversePointOfInPoint(gfx::Point p) const;
    [[nodiscard]] gfx::Point theReversePointOfOutPointNearAt(gfx::Point p) const;
    [[nodiscard]] gfx::Point theReversePointOfInPointNearAt(gfx::Point p) const;

    [[nodiscard]] std::string className() const override { return "WDBezierNode"; }
    // Same points (x, y, z) and mode; selection is not compared.
    [[nodiscard]] bool isEqual(const sys::Object& other) const override;
    [[nodiscard]] std::size_t hash() const override;
    [[nodiscard]] std::string description() const override;
    // Copies of the points, the selection flags and the mode.
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;
    [[nodiscard]] std::shared_ptr<WDBezierNode> copyNode() const;

    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    // Raises "Error in JSON data" for a coordinate or pressure that is not a
    // finite number.
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;

private:
    WDBezierNode(std::shared_ptr<WD3DPoint> in, std::shared_ptr<WD3DPoint> anchor,
                 std::shared_ptr<WD3DPoint> out, int32_t mode);

    bool selected_ = false;
    bool inSelected_ = false;
    bool outSelected_ = false;
    bool testHandlerMirror_ = false;
    int32_t reflectionMode_ = WDReflectionMirrored;
    std::shared_ptr<WD3DPoint> inPoint_;
    std::shared_ptr<WD3DPoint> anchorPoint_;
    std::shared_ptr<WD3DPoint> outPoint_;
};
