/*
 * Implements a Bezier node: an anchor with in and out handles, each a point whose z component
 * carries pressure, plus a reflection mode recording how the handles are coupled. Factories that
 * take full handle positions, and the point setters, call updateReflectMode to classify the
 * handles as mirrored, reversed or independent from their geometry. Drag operations move one
 * handle and couple the opposite one by a requested mode through coupledHandle. A handle equal to
 * its anchor counts as absent. Nodes also copy, compare, hash and round-trip through the coder,
 * and decoding rejects non-finite coordinates.
 */
#include "geometry/WDBezierNode.h"

#include "base/GeometryUtilities.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "platform/sys/Exception.h"

#include <cmath>
#include <functional>

namespace {

std::shared_ptr<WD3DPoint> copyOf(const WD3DPoint& p) {
    return WD3DPoint::pointWithX(p.x(), p.y(), p.z());
}

std::shared_ptr<WD3DPoint> planarPoint(gfx::Point p) { return WD3DPoint::pointWithCGPoint(p); }

// Length of a planar vector, rounded to single precision.
float length32(gfx::Point v) { return static_cast<float>(std::hypot(v.x, v.y)); }

// Cosine of the angle between two planar vectors; not a number when either
// has length 0.
float cosine32(gfx::Point u, gfx::Point v) {
    // Example: u (1,0) and v (-2,0) give lengths 1 and 2, dot -2, cosine -1. A zero vector gives
    // 0/0, not a number, and every comparison with it is false.
    const float lu = length32(u), lv = length32(v);
    const auto dot = static_cast<float>(u.x * v.x + u.y * v.y);
    return dot / (lu * lv);
}

double dot(gfx::Point u, gfx::Point v) { return u.x * v.x + u.y * v.y; }

} // namespace

WDBezierNode::WDBezierNode()
    : WDBezierNode(WD3DPoint::pointWithX(0, 0, 0), WD3DPoint::pointWithX(0, 0, 0),
                   WD3DPoint::pointWithX(0, 0, 0), WDReflectionMirrored) {}

WDBezierNode::WDBezierNode(std::shared_ptr<WD3DPoint> in, std::shared_ptr<WD3DPoint> anchor,
                           std::shared_ptr<WD3DPoint> out, int32_t mode)
    : reflectionMode_(mode), inPoint_(std::move(in)), anchorPoint_(std::move(anchor)),
      outPoint_(std::move(out)) {}

// The mode is set to mirrored directly. updateReflectMode would answer independent for this node,
// because the cosine of two zero handles is not a number and fails both tests.
std::shared_ptr<WDBezierNode> WDBezierNode::bezierNodeWithAnchorPoint(const WD3DPoint& anchor) {
    return std::shared_ptr<WDBezierNode>(
        new WDBezierNode(copyOf(anchor), copyOf(anchor), copyOf(anchor), WDReflectionMirrored));
}

std::shared_ptr<WDBezierNode> WDBezierNode::bezierNodeWithInPoint(const WD3DPoint& in,
                                                                  const WD3DPoint& anchor,
                                                                  const WD3DPoint& out) {
    // The mirrored mode passed to the constructor is provisional; the handle geometry decides it
    // on the next line.
    std::shared_ptr<WDBezierNode> node(
        new WDBezierNode(copyOf(in), copyOf(anchor), copyOf(out), WDReflectionMirrored));
    node->updateReflectMode();
    return node;
}

std::shared_ptr<WDBezierNode> WDBezierNode::bezierNodeWithCGAnchorPoint(gfx::Point anchor) {
    return std::shared_ptr<WDBezierNode>(new WDBezierNode(
        planarPoint(anchor), planarPoint(anchor), planarPoint(anchor), WDReflectionMirrored));
}

std::shared_ptr<WDBezierNode>
WDBezierNode::bezierNodeWithCGInPoint(gfx::Point in, gfx::Point anchor, gfx::Point out) {
    std::shared_ptr<WDBezierNode> node(new WDBezierNode(planarPoint(in), planarPoint(anchor),
                                                        planarPoint(out), WDReflectionMirrored));
    node->updateReflectMode();
    return node;
}

// Null and the very same point object are ignored. A different object with equal coordinates still
// triggers reclassification.
void WDBezierNode::setInPoint(std::shared_ptr<WD3DPoint> point) {
    if (!point || point == inPoint_) return;
    inPoint_ = std::move(point);
    updateReflectMode();
}

void WDBezierNode::setAnchorPoint(std::shared_ptr<WD3DPoint> point) {
    if (!point || point == anchorPoint_) return;
    anchorPoint_ = std::move(point);
    updateReflectMode();
}

void WDBezierNode::setOutPoint(std::shared_ptr<WD3DPoint> point) {
    if (!point || point == outPoint_) return;
    outPoint_ = std::move(point);
    updateReflectMode();
}

// Sets the in and out handle flags together with the node flag. When the node flag already
// matches, the handle flags are left as they are, even if they differ from it.
void WDBezierNode::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = inSelected_ = outSelected_ = selected;
}

bool WDBezierNode::hasInPoint() const { return !inPoint_->isEqual(*anchorPoint_); }

bool WDBezierNode::hasOutPoint() const { return !outPoint_->isEqual(*anchorPoint_); }

// A node missing either handle is a corner. Otherwise only the planar positions of in handle,
// anchor and out handle decide.
bool WDBezierNode::isCorner() const {
    if (!hasInPoint() || !hasOutPoint()) return true;
    return !pointsAreCollinear(inPoint_->CGPoint(), anchorPoint_->CGPoint(), outPoint_->CGPoint());
}

gfx::Point WDBezierNode::inVector() const { return inPoint_->CGPoint() - anchorPoint_->CGPoint(); }

gfx::Point WDBezierNode::outVector() const {
    return outPoint_->CGPoint() - anchorPoint_->CGPoint();
}

// Any out-parameter may be null and is then skipped.
void WDBezierNode::getInPoint(gfx::Point* in, gfx::Point* anchor, gfx::Point* out,
                              bool* selected) const {
    if (in) *in = inPoint_->CGPoint();
    if (anchor) *anchor = anchorPoint_->CGPoint();
    if (out) *out = outPoint_->CGPoint();
    if (selected) *selected = selected_;
}

// Example: relative to the anchor, in (-10,0) and out (10.05,0) differ in length by 0.05 and have
// cosine -1, so they are mirrored. Handles at the anchor never pass, since their cosine is not a
// number.
bool WDBezierNode::isHandleMirror() const {
    const float lengthIn = length32(inVector()), lengthOut = length32(outVector());
    return std::fabs(lengthIn - lengthOut) < 0.1f && cosine32(inVector(), outVector()) < -0.9999f;
}

// Lengths may differ here. In (-10,0) and out (4,0) are reversed but not mirrored.
bool WDBezierNode::isHandleReverse() const {
    const float lengthIn = length32(inVector()), lengthOut = length32(outVector());
    return lengthIn > 0.001f && lengthOut > 0.001f && cosine32(inVector(), outVector()) < -0.9999f;
}

// Mirrored is tested first because handles that are mirrored and longer than 0.001 also pass the
// reverse test.
void WDBezierNode::updateReflectMode() {
    if (isHandleMirror())
        reflectionMode_ = WDReflectionMirrored;
    else if (isHandleReverse())
        reflectionMode_ = WDReflectionReversed;
    else
        reflectionMode_ = WDReflectionIndependent;
}

// Gives a new node, reclassified from the transformed points; selection flags are not carried
// over.
std::shared_ptr<WDBezierNode> WDBezierNode::transform(const gfx::AffineTransform& t) const {
    return bezierNodeWithInPoint(*inPoint_->transform(t), *anchorPoint_->transform(t),
                                 *outPoint_->transform(t));
}

// In place; the reflection mode is kept as it was, not reclassified.
void WDBezierNode::applyTransform(const gfx::AffineTransform& t) {
    inPoint_ = inPoint_->transform(t);
    anchorPoint_ = anchorPoint_->transform(t);
    outPoint_ = outPoint_->transform(t);
}

// The new node's mode is reclassified from the swapped handles, and selection is not carried over.
std::shared_ptr<WDBezierNode> WDBezierNode::flippedNode() const {
    return bezierNodeWithInPoint(*outPoint_, *anchorPoint_, *inPoint_);
}

// Both handle tests are symmetric in in and out, so the mode still fits the geometry after the
// swap.
void WDBezierNode::flipHandles() { std::swap(inPoint_, outPoint_); }

// Handles keep their offsets from the anchor and take the new anchor's pressure, rounded to single
// precision. Example: anchor (0,0) with in (-5,0) moved to (10,10) gives in (5,10). A null point
// is ignored.
void WDBezierNode::moveTo(std::shared_ptr<WD3DPoint> p) {
    if (!p) return;
    const gfx::Point inOffset = inVector(), outOffset = outVector();
    const gfx::Point at = p->CGPoint();
    const gfx::Point in = at + inOffset, out = at + outOffset;
    inPoint_ = WD3DPoint::pointWithX(static_cast<float>(in.x), static_cast<float>(in.y), p->z());
    outPoint_ = WD3DPoint::pointWithX(static_cast<float>(out.x), static_cast<float>(out.y), p->z());
    anchorPoint_ = std::move(p);
}

// The same shift for all three points keeps the handle offsets, so the mode stays valid.
void WDBezierNode::offset(const WD3DPoint& v) {
    inPoint_ = inPoint_->add(v);
    anchorPoint_ = anchorPoint_->add(v);
    outPoint_ = outPoint_->add(v);
}

void WDBezierNode::multiply(const WD3DPoint& f) {
    inPoint_ = inPoint_->multiply(f);
    anchorPoint_ = anchorPoint_->multiply(f);
    outPoint_ = outPoint_->multiply(f);
}

// Mirrored is set directly, as in bezierNodeWithAnchorPoint.
void WDBezierNode::dropHandles() {
    inPoint_ = copyOf(*anchorPoint_);
    outPoint_ = copyOf(*anchorPoint_);
    reflectionMode_ = WDReflectionMirrored;
}

// The mode becomes independent only while the out handle remains; otherwise it is left as it was.
void WDBezierNode::dropInHandle() {
    inPoint_ = copyOf(*anchorPoint_);
    if (hasOutPoint()) reflectionMode_ = WDReflectionIndependent;
}

void WDBezierNode::dropOutHandle() {
    outPoint_ = copyOf(*anchorPoint_);
    if (hasInPoint()) reflectionMode_ = WDReflectionIndependent;
}

// Answers this very node, not a copy, when there is nothing to chop. shared_from_this requires the
// node to be owned by a shared_ptr.
std::shared_ptr<WDBezierNode> WDBezierNode::chopHandles() {
    if (!hasInPoint() && !hasOutPoint())
        return std::static_pointer_cast<WDBezierNode>(shared_from_this());
    return bezierNodeWithAnchorPoint(*anchorPoint_);
}

// The result always classifies as independent: the chopped handle has length 0, so its cosine is
// not a number and both tests fail.
std::shared_ptr<WDBezierNode> WDBezierNode::chopOutHandle() {
    if (!hasOutPoint()) return std::static_pointer_cast<WDBezierNode>(shared_from_this());
    return bezierNodeWithInPoint(*inPoint_, *anchorPoint_, *anchorPoint_);
}

std::shared_ptr<WDBezierNode> WDBezierNode::chopInHandle() {
    if (!hasInPoint()) return std::static_pointer_cast<WDBezierNode>(shared_from_this());
    return bezierNodeWithInPoint(*anchorPoint_, *anchorPoint_, *outPoint_);
}

namespace {

// The handle opposite a moved one, coupled by the mode. `moved` is the new
// position of the moved handle, `other` the opposite handle before the move.
gfx::Point coupledHandle(gfx::Point anchor, gfx::Point moved, gfx::Point other, int32_t mode) {
    // Point reflection through the anchor. Example: anchor (0,0) and moved (3,4) give (-3,-4).
    if (mode == WDReflectionMirrored) return anchor * 2 - moved;
    // Opposite direction, keeping the other handle's previous length. Example: anchor (0,0), moved
    // (3,4), other of length 10 gives (-6,-8). When the direction comes out zero, as for a handle
    // dropped on its anchor, the other handle stays.
    if (mode == WDReflectionReversed) {
        const gfx::Point direction = normalizePoint(anchor - moved);
        if (direction == gfx::Point{}) return other;
        return anchor + direction * static_cast<double>(length32(other - anchor));
    }
    // Independent and any unknown mode leave the opposite handle where it was.
    return other;
}

} // namespace

// Moves one part of the node in place. For the anchor code, the handles follow with their offsets.
// The requested mode is stored and then kept only when it is mirrored; a reversed or independent
// request is reclassified, so matching geometry can turn it into mirrored. For an unknown code the
// handles are still rebuilt from their planar coordinates and the mode is replaced.
void WDBezierNode::changeControlHandleToPointReflectionMode(int32_t code, gfx::Point target,
                                                            int32_t mode) {
    const gfx::Point anchor = anchorPoint_->CGPoint();
    gfx::Point in = inPoint_->CGPoint(), out = outPoint_->CGPoint();
    switch (code) {
    case WDHandleOut:
        in = coupledHandle(anchor, target, in, mode);
        out = target;
        break;
    case WDHandleIn:
        out = coupledHandle(anchor, target, out, mode);
        in = target;
        break;
    case WDHandleAnchor:
        // The anchor is replaced before the handles, which are computed from the old anchor
        // captured above.
        anchorPoint_ = planarPoint(target);
        in = target + (in - anchor);
        out = target + (out - anchor);
        break;
    default:
        break;
    }
    inPoint_ = planarPoint(in);
    outPoint_ = planarPoint(out);
    reflectionMode_ = mode;
    if (mode != WDReflectionMirrored) updateReflectMode();
}

// Couples the opposite handle by the node's current mode.
void WDBezierNode::changeControlHandle(int32_t code, gfx::Point target) {
    changeControlHandleToPointReflectionMode(code, target, reflectionMode_);
}

// Gives a new, reclassified node and leaves this one unchanged. Unlike the in-place version, the
// anchor code and any other code give an unmoved copy, and selection is not carried over.
std::shared_ptr<WDBezierNode> WDBezierNode::moveControlHandle(int32_t code, gfx::Point target,
                                                              int32_t mode) const {
    const gfx::Point anchor = anchorPoint_->CGPoint();
    const gfx::Point in = inPoint_->CGPoint(), out = outPoint_->CGPoint();
    if (code == WDHandleOut)
        return bezierNodeWithInPoint(*planarPoint(coupledHandle(anchor, target, in, mode)),
                                     *anchorPoint_, *planarPoint(target));
    if (code == WDHandleIn)
        return bezierNodeWithInPoint(*planarPoint(target), *anchorPoint_,
                                     *planarPoint(coupledHandle(anchor, target, out, mode)));
    return bezierNodeWithInPoint(*inPoint_, *anchorPoint_, *outPoint_);
}

std::shared_ptr<WDBezierNode> WDBezierNode::setInPointReflectionMode(gfx::Point p,
                                                                     int32_t mode) const {
    // p is given on the out side and mirrored through the anchor to become the in handle. Example:
    // anchor (1,1) and p (3,1) put the in handle at (-1,1).
    return moveControlHandle(WDHandleIn, anchorPoint_->CGPoint() * 2 - p, mode);
}

namespace {

// Distance to a point of the node with the probe's pressure taken as 0.
bool isNearPoint(const WD3DPoint& point, gfx::Point probe, double viewScale) {
    // The radius is 8 view units, divided by the view scale. The node point's pressure counts as
    // distance: with a pressure of 5 and the probe on top of the point at scale 2 (radius 4), the
    // test fails.
    const double dx = point.x() - probe.x, dy = point.y() - probe.y, dz = point.z();
    return std::sqrt(dx * dx + dy * dy + dz * dz) < 8.0 / viewScale;
}

} // namespace

bool WDBezierNode::isNearToAnchor(gfx::Point p, double viewScale) const {
    return isNearPoint(*anchorPoint_, p, viewScale);
}

bool WDBezierNode::isNearToInHandle(gfx::Point p, double viewScale) const {
    return isNearPoint(*inPoint_, p, viewScale);
}

bool WDBezierNode::isNearToOutHandle(gfx::Point p, double viewScale) const {
    return isNearPoint(*outPoint_, p, viewScale);
}

gfx::Point WDBezierNode::theMirrorPointOfOutPoint() const {
    return anchorPoint_->CGPoint() * 2 - outPoint_->CGPoint();
}

gfx::Point WDBezierNode::theMirrorPointOfInPoint() const {
    return anchorPoint_->CGPoint() * 2 - inPoint_->CGPoint();
}

bool WDBezierNode::isNearAtTheMirrorPointOfOutPoint(gfx::Point p, double viewScale) const {
    // Planar distance only; pressure plays no part here.
    return p.distanceTo(theMirrorPointOfOutPoint()) < 8.0 / viewScale;
}

bool WDBezierNode::isNearAtTheMirrorPointOfInPoint(gfx::Point p, double viewScale) const {
    return p.distanceTo(theMirrorPointOfInPoint()) < 8.0 / viewScale;
}

namespace {

// Both vectors must be longer than 2, and nearly opposite. -0.996 allows about 5 degrees from
// straight opposite, and -0.998 about 3.6 degrees.
bool isOnExtension(gfx::Point probe, gfx::Point handle, double threshold) {
    const double lengthProbe = probe.length(), lengthHandle = handle.length();
    if (!(lengthProbe > 2) || !(lengthHandle > 2)) return false;
    return dot(probe, handle) / (lengthProbe * lengthHandle) < threshold;
}

} // namespace

bool WDBezierNode::isNearAtTheReversePointOfOutPoint(gfx::Point p) const {
    return isOnExtension(p - anchorPoint_->CGPoint(), outVector(), -0.996);
}

bool WDBezierNode::isNearAtTheReversePointOfInPoint(gfx::Point p) const {
    return isOnExtension(p - anchorPoint_->CGPoint(), inVector(), -0.998);
}

// Lies on the line opposite the out handle, at the probe's distance from the anchor. Example:
// anchor (0,0), out (4,0) and p (-3,1) give about (-3.16,0).
gfx::Point WDBezierNode::theReversePointOfOutPointNearAt(gfx::Point p) const {
    const gfx::Point anchor = anchorPoint_->CGPoint();
    return anchor - normalizePoint(outVector()) * p.distanceTo(anchor);
}

gfx::Point WDBezierNode::theReversePointOfInPointNearAt(gfx::Point p) const {
    const gfx::Point anchor = anchorPoint_->CGPoint();
    return anchor - normalizePoint(inVector()) * p.distanceTo(anchor);
}

bool WDBezierNode::isEqual(const sys::Object& other) const {
    if (this == &other) return true;
    const auto* node = dynamic_cast<const WDBezierNode*>(&other);
    // Compares the mode and all three points; selection flags play no part.
    return node && node->reflectionMode_ == reflectionMode_ && node->inPoint_->isEqual(*inPoint_) &&
           node->anchorPoint_->isEqual(*anchorPoint_) && node->outPoint_->isEqual(*outPoint_);
}

std::size_t WDBezierNode::hash() const {
    // Built only from the fields isEqual compares, so equal nodes hash alike as long as the
    // points' hashes agree with their isEqual.
    return anchorPoint_->hash() ^ (inPoint_->hash() * 31) ^ (outPoint_->hash() * 961) ^
           std::hash<int32_t>()(reflectionMode_);
}

std::string WDBezierNode::description() const {
    return sys::Object::description() + ": (" + inPoint_->description() + ") -- [" +
           anchorPoint_->description() + "] -- (" + outPoint_->description() + ")";
}

// A deep copy: new point objects plus all three selection flags.
std::shared_ptr<WDBezierNode> WDBezierNode::copyNode() const {
    std::shared_ptr<WDBezierNode> node(new WDBezierNode(copyOf(*inPoint_), copyOf(*anchorPoint_),
                                                        copyOf(*outPoint_), reflectionMode_));
    node->selected_ = selected_;
    node->inSelected_ = inSelected_;
    node->outSelected_ = outSelected_;
    return node;
}

std::shared_ptr<sys::Object> WDBezierNode::copy() const { return copyNode(); }

// Pressure is written as separate keys beside each planar point; the boolean argument is ignored.
void WDBezierNode::encodeWithWDCoder(WDCoder& coder, bool) const {
    coder.encodePoint(inPoint_->CGPoint(), "in");
    coder.encodePoint(anchorPoint_->CGPoint(), "anchor");
    coder.encodePoint(outPoint_->CGPoint(), "out");
    coder.encodeFloat(inPoint_->z(), "in-pressure");
    coder.encodeFloat(anchorPoint_->z(), "anchor-pressure");
    coder.encodeFloat(outPoint_->z(), "out-pressure");
    coder.encodeInteger(reflectionMode_, "reflectionMode");
    coder.encodeBoolean(selected_, "selected");
    coder.encodeBoolean(inSelected_, "inSelected");
    coder.encodeBoolean(outSelected_, "outSelected");
}

namespace {

// A point read from a file; coordinates that are not finite would poison
// every bound, length and stamp computed from the node.
std::shared_ptr<WD3DPoint> decodedPoint(const WDDecoder& decoder, std::string_view pointKey,
                                        std::string_view pressureKey) {
    // Missing keys default to the origin and pressure 0. The narrowing to float comes before the
    // check, so a value beyond float range becomes infinite and is rejected.
    const gfx::Point p = decoder.decodePointForKeyDefaultTo(pointKey, {});
    const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    const float z = decoder.decodeFloatForKeyDefaultTo(pressureKey, 0);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        throw sys::Exception("Error in JSON data", "WDBezierNode: \"" + std::string(pointKey) +
                                                       "\" is not a finite point");
    return WD3DPoint::pointWithX(x, y, z);
}

} // namespace

// The points are read in order, so a throw on the anchor or out point leaves the earlier points
// already replaced. The stored mode is taken as read, not reclassified, and a missing mode reads
// as mirrored.
void WDBezierNode::updateWithWDDecoder(WDDecoder& decoder, bool) {
    inPoint_ = decodedPoint(decoder, "in", "in-pressure");
    anchorPoint_ = decodedPoint(decoder, "anchor", "anchor-pressure");
    outPoint_ = decodedPoint(decoder, "out", "out-pressure");
    reflectionMode_ = decoder.decodeIntegerForKeyDefaultTo("reflectionMode", WDReflectionMirrored);
    selected_ = decoder.decodeBooleanForKeyDefaultTo("selected", false);
    inSelected_ = decoder.decodeBooleanForKeyDefaultTo("inSelected", false);
    outSelected_ = decoder.decodeBooleanForKeyDefaultTo("outSelected", false);
}
