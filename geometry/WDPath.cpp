/*
 * Builds, copies, compares and stores Bezier paths whose geometry is a shared node list plus a
 * closed flag. Factories fill nodes_ directly; closing goes through setClosed, which can merge
 * coinciding ends, and the outline cache is dropped by invalidatePath. Node readers go through
 * nodeRefs or nodes, which first call loadFromCache when nodes_ is null. A brush read from a file
 * stays as brushID_ until a brush is found, and encoding writes either the found brush's
 * identifier or the kept one. Decoding throws on a scale or transform that is not finite and on a
 * node array holding non-nodes.
 */
#include "geometry/WDPath.h"

#include "base/WDColor.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "geometry/PathBrushLookup.h"
#include "platform/sys/Exception.h"

#include <atomic>
#include <cmath>

namespace {

// Atomic, so paths made on different threads still get distinct identifiers from fetch_add.
std::atomic<int64_t> identifierCounter{0};

// x and y narrow from double to float; the pressure becomes the point's third coordinate.
std::shared_ptr<WDBezierNode> cornerNode(double x, double y, float pressure) {
    return WDBezierNode::bezierNodeWithAnchorPoint(
        WD3DPoint(static_cast<float>(x), static_cast<float>(y), pressure));
}

} // namespace

int64_t WDPath::uniqueIdendify() { return identifierCounter.fetch_add(1); }

WDPath::WDPath() : uuid_(uniqueIdendify()) {}

WDPath::WDPath(KeepUuid, int64_t uuid) : uuid_(uuid) {}

std::shared_ptr<WDPath> WDPath::create() { return std::make_shared<WDPath>(); }

std::shared_ptr<WDPath> WDPath::pathWithNode(std::shared_ptr<WDBezierNode> node) {
    auto path = create();
    // A null node gives an empty path, not a null entry.
    if (node) path->nodes_->push_back(std::move(node));
    return path;
}

std::shared_ptr<WDPath> WDPath::pathWithUuid(int64_t uuid) {
    // make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<WDPath>(new WDPath(KeepUuid{}, uuid));
}

std::shared_ptr<WDPath> WDPath::pathWithNodes(std::shared_ptr<WDNodeList> nodes) {
    auto path = create();
    // A null list becomes a fresh empty one so nodes_ is non-null; a given list is adopted, so the
    // caller and the path share it.
    path->nodes_ = nodes ? std::move(nodes) : std::make_shared<WDNodeList>();
    return path;
}

std::shared_ptr<WDPath> WDPath::pathWithRect(const gfx::Rect& rect) {
    auto path = create();
    *path->nodes_ = {
        cornerNode(rect.minX(), rect.minY(), 1), cornerNode(rect.maxX(), rect.minY(), 1),
        cornerNode(rect.maxX(), rect.maxY(), 1), cornerNode(rect.minX(), rect.maxY(), 1)};
    // A rectangle of zero height has its fourth corner on the first, so setClosed merges it and
    // three nodes remain.
    path->setClosed(true);
    // Remembered, but still dirty: the first request measures the nodes.
    path->bounds_ = rect;
    path->boundsDirty_ = true;
    return path;
}

std::shared_ptr<WDPath> WDPath::pathWithOvalInRect(const gfx::Rect& rect) {
    const float k = 0.5522848f;
    // Half the width times k: a rect from x 0 to 100 gives kx = 50 × 0.5522848 ≈ 27.6.
    const auto kx = static_cast<float>((rect.maxX() - rect.midX()) * k);
    const auto ky = static_cast<float>((rect.maxY() - rect.midY()) * k);
    const WD3DPoint hx(kx, 0, 1), hy(0, ky, 1);
    // Each handle is the anchor plus or minus an offset of pressure 1, so
    // handle pressures come out 0 and 2 around anchors of pressure 1.
    const auto node = [](double x, double y, const WD3DPoint& offset, bool inIsPlus) {
        const WD3DPoint anchor(static_cast<float>(x), static_cast<float>(y), 1);
        const auto plus = anchor.add(offset), minus = anchor.subtract(offset);
        return inIsPlus ? WDBezierNode::bezierNodeWithInPoint(*plus, anchor, *minus)
                        : WDBezierNode::bezierNodeWithInPoint(*minus, anchor, *plus);
    };
    auto path = create();
    *path->nodes_ = {
        node(rect.minX(), rect.midY(), hy, true), node(rect.midX(), rect.minY(), hx, false),
        node(rect.maxX(), rect.midY(), hy, false), node(rect.midX(), rect.maxY(), hx, true)};
    path->setClosed(true);
    path->bounds_ = rect;
    path->boundsDirty_ = true;
    return path;
}

std::shared_ptr<WDPath> WDPath::pathWithStart(gfx::Point start, gfx::Point end) {
    auto path = create();
    *path->nodes_ = {cornerNode(start.x, start.y, 1), cornerNode(end.x, end.y, 1)};
    return path;
}

std::shared_ptr<WDPath> WDPath::pathWithCGPath(const gfx::Path& source) {
    auto path = create();
    // Closing may merge the last node into the first and put a new list in
    // place, so the list is looked up afresh for every element.
    const auto nodeList = [&path]() -> WDNodeList& { return *path->nodes_; };
    const auto planar = [](gfx::Point p) { return WD3DPoint::pointWithCGPoint(p); };
    for (const gfx::PathElement& element : source.elements()) {
        WDNodeList& nodes = nodeList();
        switch (element.type) {
        // A move appends just like a line, so several subpaths end up joined in one list.
        case gfx::PathElementType::MoveToPoint:
        case gfx::PathElementType::AddLineToPoint:
            nodes.push_back(WDBezierNode::bezierNodeWithCGAnchorPoint(element.points[0]));
            break;
        case gfx::PathElementType::AddQuadCurveToPoint:
            // The quad's control point becomes the in handle; the end point is both anchor and out
            // point.
            nodes.push_back(WDBezierNode::bezierNodeWithCGInPoint(
                element.points[0], element.points[1], element.points[1]));
            break;
        case gfx::PathElementType::AddCurveToPoint:
            // A cubic's first control point becomes the previous node's out handle; the new node's
            // out handle sits on its anchor until a following curve replaces it.
            if (!nodes.empty()) nodes.back()->setOutPoint(planar(element.points[0]));
            nodes.push_back(WDBezierNode::bezierNodeWithCGInPoint(
                element.points[1], element.points[2], element.points[2]));
            break;
        case gfx::PathElementType::CloseSubpath:
            if (!nodes.empty())
                nodes.back()->setOutPoint(planar(nodes.back()->anchorPoint()->CGPoint()));
            path->setClosed(true);
            break;
        }
    }
    // An open result gets the same collapse on its last node as a closed one got at its close.
    if (WDNodeList& nodes = nodeList(); !path->closed_ && !nodes.empty())
        nodes.back()->setOutPoint(planar(nodes.back()->anchorPoint()->CGPoint()));
    // Needed because nodes were pushed straight into nodes_, bypassing setNodes.
    path->invalidatePath();
    return path;
}

// --- Copies ------------------------------------------------------------------

std::shared_ptr<WDPath> WDPath::copyPath() const {
    auto path = pathWithUuid(uuid_);
    // A null nodes_ leaves the copy with its fresh empty list; a const copy does not read a frozen
    // list back.
    if (nodes_) path->nodes_ = copyOfNodeList(*nodes_);
    path->closed_ = closed_;
    path->transform_ = transform_;
    path->goForward_ = goForward_;
    return path;
}

std::shared_ptr<sys::Object> WDPath::copy() const { return copyPath(); }

std::shared_ptr<WDPath> WDPath::reuseCopy() const {
    auto path = copyPath();
    // The base setter is called directly, skipping the override that clears longPress_.
    path->WDAbstractPath::setSelected(selected());
    return path;
}

std::shared_ptr<WDPath> WDPath::selectedCopy() {
    const WDNodeList& all = nodeRefs();
    auto picked = std::make_shared<WDNodeList>();
    for (const auto& node : all)
        if (node->selected()) picked->push_back(node->copyNode());
    // With nothing selected the result is a full copy that also keeps the selection.
    if (picked->empty()) return reuseCopy();
    auto path = pathWithUuid(uuid_);
    // Closed only when every node was picked: three of four picked on a closed path give an open
    // three-node path.
    path->closed_ = picked->size() == all.size() && closed_;
    path->nodes_ = std::move(picked);
    return path;
}

std::shared_ptr<WDPath> WDPath::flatPath() {
    auto nodes = std::make_shared<WDNodeList>();
    for (const auto& node : nodeRefs())
        nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(*node->anchorPoint()));
    // pathWithNodes goes through create, so unlike copyPath the flat path gets a new identifier.
    auto path = pathWithNodes(std::move(nodes));
    // Assigned directly, so coinciding ends are not merged as setClosed would.
    path->closed_ = closed_;
    return path;
}

bool WDPath::isEqualToPath(const sys::Object& other) {
    auto* path = dynamic_cast<const WDPath*>(&other);
    if (!path) return false;
    if (path == this) return true;
    const WDNodeList empty;
    // The other path's null list counts as empty without being read back, while this path's list
    // is loaded through nodeRefs.
    const WDNodeList& theirs = path->nodes_ ? *path->nodes_ : empty;
    return closed_ == path->closed_ && nodeListsAreEqual(&nodeRefs(), &theirs);
}

// --- Nodes -------------------------------------------------------------------

std::shared_ptr<WDNodeList> WDPath::nodes() {
    if (!nodes_) loadFromCache();
    // After a failed load the empty list returned is not attached to the path, so edits to it are
    // lost.
    return nodes_ ? nodes_ : std::make_shared<WDNodeList>();
}

const WDNodeList& WDPath::nodeRefs() {
    static const WDNodeList empty;
    if (!nodes_) loadFromCache();
    return nodes_ ? *nodes_ : empty;
}

void WDPath::setNodes(std::shared_ptr<WDNodeList> nodes) {
    if (!nodes) nodes = std::make_shared<WDNodeList>();
    // An equal list is not adopted, so later edits to the caller's list do not reach the path; a
    // null nodes_ skips the comparison.
    if (nodes_ && nodeListsAreEqual(nodes_.get(), nodes.get())) return;
    nodes_ = std::move(nodes);
    invalidatePath();
}

bool WDPath::hasNodes() { return !nodeRefs().empty(); }

std::shared_ptr<WDBezierNode> WDPath::firstNode() {
    const WDNodeList& list = nodeRefs();
    return list.empty() ? nullptr : list.front();
}

std::shared_ptr<WDBezierNode> WDPath::lastNode() {
    const WDNodeList& list = nodeRefs();
    if (list.empty()) return nullptr;
    // On a closed path the closing segment ends at node 0.
    return closed_ ? list.front() : list.back();
}

std::shared_ptr<WDBezierNode> WDPath::nodeAtIndex(int64_t index) {
    const WDNodeList& list = nodeRefs();
    if (list.empty()) return nullptr;
    const auto count = static_cast<int64_t>(list.size());
    // The double modulo maps any index into range: with 4 nodes, −1 gives 3 and 5 gives 1.
    return list[static_cast<size_t>(((index % count) + count) % count)];
}

namespace {

// The first value-equal node wins, so a later equal node cannot be found by the neighbour lookups.
std::optional<size_t> indexInList(const WDNodeList& list, const WDBezierNode& node) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->isEqual(node)) return i;
    return std::nullopt;
}

} // namespace

std::shared_ptr<WDBezierNode> WDPath::preNodeOfNode(const WDBezierNode& node) {
    const WDNodeList& list = nodeRefs();
    const auto index = indexInList(list, node);
    if (!index) return nullptr;
    // Adding the size before subtracting keeps the unsigned index from wrapping; neighbours wrap
    // even on an open path, and one node is its own neighbour.
    return list[(*index + list.size() - 1) % list.size()];
}

std::shared_ptr<WDBezierNode> WDPath::nextNodeOfNode(const WDBezierNode& node) {
    const WDNodeList& list = nodeRefs();
    const auto index = indexInList(list, node);
    if (!index) return nullptr;
    return list[(*index + 1) % list.size()];
}

std::shared_ptr<WDNodeList> WDPath::nodesByTransform(const gfx::AffineTransform& t,
                                                     bool onlySelected) {
    const WDNodeList& list = nodeRefs();
    bool anySelected = false;
    for (const auto& node : list)
        anySelected = anySelected || node->selected();
    // Only-selected mode with nothing selected moves every node.
    const bool everyNode = !onlySelected || !anySelected;
    auto result = std::make_shared<WDNodeList>();
    result->reserve(list.size());
    for (const auto& node : list) {
        if (everyNode || node->selected()) {
            auto moved = node->transform(t);
            moved->setSelected(node->selected());
            result->push_back(std::move(moved));
        } else {
            // Untouched nodes are copied, so the result shares no node object with the current
            // list.
            result->push_back(node->copyNode());
        }
    }
    return result;
}

// Through setNodes, so a transform that leaves every node equal keeps the cached outline.
void WDPath::transform(const gfx::AffineTransform& t) { setNodes(nodesByTransform(t, false)); }

bool WDPath::isClosed() { return closed_ && nodeRefs().size() >= 2; }

void WDPath::setClosed(bool closed) {
    // An unchanged flag returns without invalidating.
    if (closed == closed_) return;
    if (closed) {
        const WDNodeList& list = nodeRefs();
        // Fewer than two nodes refuse closing; the flag stays false.
        if (list.size() < 2) return;
        const auto& first = list.front();
        const auto& last = list.back();
        // The duplicate last node is dropped and the first rebuilt with the last's in handle:
        // anchors A, B, C, A′ with A′ equal to A become A*, B, C, A* keeping A′'s in handle and
        // A's out handle.
        if (first->anchorPoint()->isEqual(*last->anchorPoint())) {
            auto merged = std::make_shared<WDNodeList>(list.begin(), list.end() - 1);
            merged->front() = WDBezierNode::bezierNodeWithInPoint(
                *last->inPoint(), *first->anchorPoint(), *first->outPoint());
            // A new list object, so a list shared through pathWithNodes no longer follows the
            // path.
            nodes_ = std::move(merged);
        }
    }
    setClosedQuiet(closed);
    invalidatePath();
}

void WDPath::setClosedQuiet(bool closed) {
    closed_ = closed;
    if (closed) goForward_ = false;
}

void WDPath::invalidatePath() {
    outline_.reset();
    boundsDirty_ = true;
}

void WDPath::setSelected(bool selected) {
    WDAbstractPath::setSelected(selected);
    // Deselecting ends a long press.
    if (!selected) longPress_ = false;
}

// --- Stroke state --------------------------------------------------------------

std::shared_ptr<WDBrush> WDPath::brush() const {
    // The found brush clears brushID_, so later calls skip the lookup; when none is found the
    // identifier stays for another try.
    if (!brush_ && brushID_ && hasPathBrushResolver()) {
        brush_ = pathBrushWithID(brushID_);
        if (brush_) brushID_.reset();
    }
    return brush_;
}

void WDPath::setBrush(std::shared_ptr<WDBrush> brush) {
    brush_ = std::move(brush);
    brushID_.reset();
}

void WDPath::setScale(float scale) {
    if (scale == 0 || !std::isfinite(scale)) return;
    // From scale 2 to 3 the nodes scale by 1.5 about the origin.
    const float factor = scale / scale_;
    transform(gfx::AffineTransform::scale(factor, factor));
    scale_ = scale;
}

// --- Stored form ---------------------------------------------------------------

void WDPath::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    coder.encodeObject(color_, "color", deep);
    const std::shared_ptr<WDBrush> strokeBrush = brush();
    std::optional<std::string> identifier = brushID_;
    // The found brush's identifier wins; otherwise an unresolved identifier is written back
    // unchanged.
    if (strokeBrush) identifier = pathBrushIdentifier(*strokeBrush);
    coder.encodeString(identifier, "brush-id");
    // Scale 1 is left out; decoding defaults a missing scale to 1.
    if (scale_ != 1.0f) coder.encodeFloat(scale_, "scale");
    coder.encodeBoolean(closed_, "closed");
    coder.encodeTransform(transform_, "transform");
    sys::Array nodes;
    // A null list is written as an empty array.
    if (nodes_) {
        nodes.reserve(nodes_->size());
        for (const auto& node : *nodes_)
            nodes.emplace_back(node);
    }
    coder.encodeArray(&nodes, "cnodes");
}

namespace {

[[noreturn]] void rejectPath(const std::string& reason) {
    throw sys::Exception("Error in JSON data", "WDPath: " + reason);
}

bool isFinite(const gfx::AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

} // namespace

void WDPath::updateWithWDDecoder(WDDecoder& decoder, bool) {
    color_ = decoder.decodeColorForKey("color");

    brushID_ = decoder.decodeStringForKey("brush-id");
    // When no brush is found the identifier stays for brush() to resolve later.
    brush_ = pathBrushWithID(brushID_);
    if (brush_) brushID_.reset();

    const float scale = decoder.decodeFloatForKeyDefaultTo("scale", 1);
    // Checked first because setScale would ignore a bad scale silently.
    if (!std::isfinite(scale) || scale == 0) rejectPath("\"scale\" is not a usable number");
    // Runs before the decoded nodes are installed, so it scales the old list and the decoded nodes
    // are taken as stored.
    setScale(scale);

    const gfx::AffineTransform transform =
        decoder.decodeTransformForKeyDefaultTo("transform", gfx::AffineTransform{0, 0, 0, 0, 0, 0});
    if (!isFinite(transform)) rejectPath("\"transform\" is not finite");
    transform_ = transform;

    // Assigned directly: no end merge and goForward is not cleared.
    closed_ = decoder.decodeBooleanForKeyDefaultTo("closed", false);

    auto nodes = std::make_shared<WDNodeList>();
    if (const std::optional<sys::Array> stored = decoder.decodeArrayForKey("cnodes")) {
        nodes->reserve(stored->size());
        for (const sys::Value& value : *stored) {
            auto node = value.objectAs<WDBezierNode>();
            // Fields decoded above are already stored on the path when this throws.
            if (!node) rejectPath("\"cnodes\" holds something that is not a node");
            nodes->push_back(std::move(node));
        }
    }
    setNodes(std::move(nodes));
    // Also drops the outline when setNodes found the lists equal and returned early.
    invalidatePath();
}
