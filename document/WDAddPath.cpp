#include "document/WDAddPath.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDRandom.h"
#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "document/WDDocumentChangeVisitor.h"
#include "engine/FillStrokes.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDPath.h"

#include <cmath>

namespace {

bool finite(const std::shared_ptr<WD3DPoint>& p) {
    return !p || (std::isfinite(p->x()) && std::isfinite(p->y()) && std::isfinite(p->z()));
}

bool isZero(const gfx::Rect& r) { return r == gfx::Rect{}; }

constexpr int32_t kShapeBrushType = 2060;

} // namespace

std::shared_ptr<WDAddPath> WDAddPath::addPath(std::shared_ptr<WDPath> path, bool erase,
                                              const std::shared_ptr<WDLayer>& layer,
                                              const std::shared_ptr<WDPainting>& sourcePainting) {
    auto change = std::make_shared<WDAddPath>();
    change->path_ = std::move(path);
    change->erase_ = erase;
    if (layer) change->layerUUID_ = layer->uuid();
    change->sourcePainting_ = sourcePainting;
    return change;
}

void WDAddPath::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    coder.encodeObject(path_, "added", deep);
    if (erase_) coder.encodeBoolean(true, "erase");
    coder.encodeString(layerUUID_, "layer");
    coder.encodeInteger(changeIndex_, "index");
}

void WDAddPath::updateWithWDDecoder(WDDecoder& decoder, bool) {
    path_ = decoder.decodeObjectForKey("added").objectAs<WDPath>();
    erase_ = decoder.decodeBooleanForKey("erase");
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
    changeIndex_ = decoder.decodeIntegerForKey("index");
}

std::string WDAddPath::description() const {
    return sys::Object::description() + " #" + std::to_string(changeIndex_) +
           " erase:" + std::to_string(int(erase_)) +
           " added:" + (path_ ? path_->description() : std::string("(null)")) +
           " layer:" + layerUUID_;
}

bool WDAddPath::isSource(const WDPainting& painting) const {
    return sourcePainting_.lock().get() == &painting;
}

size_t WDAddPath::nodeCount() const { return path_ ? path_->nodes()->size() : 0; }

int32_t WDAddPath::animationSteps(WDPainting&) {
    const size_t steps = nodeCount() / 8;
    return steps < 1 ? 1 : int32_t(std::min<size_t>(steps, 1u << 24));
}

void WDAddPath::partitionPath() {
    partitions_.clear();
    if (!path_) return;
    const auto nodes = path_->nodes();
    const size_t count = nodes->size();
    const size_t pieces = count / 8 < 1 ? 1 : count / 8;
    const size_t chunk = count / pieces;
    for (size_t k = 0; k < count; ++k) {
        if (chunk > 0 && k % chunk == 0 && partitions_.size() < pieces) {
            partitions_.emplace_back();
            if (k > 0) partitions_.back().push_back((*nodes)[k - 1]);
        }
        partitions_.back().push_back((*nodes)[k]);
    }
}

bool WDAddPath::paintable() const {
    if (!path_ || !path_->brush()) return false;
    if (!std::isfinite(path_->scale())) return false;
    for (const auto& node : *path_->nodes())
        if (!node || !finite(node->inPoint()) || !finite(node->anchorPoint()) ||
            !finite(node->outPoint()))
            return false;
    return true;
}

void WDAddPath::beginAnimation(WDPainting& painting) {
    if (isSource(painting)) return;
    lastRemainder_ = 0;
    randomizer_ = path_ ? path_->newRandomizer() : nullptr;
    pathBounds_ = {};
    partitionPath();
    changes::activateTarget(painting, changes::target(painting, layerUUID_, false), false);
}

bool WDAddPath::applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t,
                                        bool undoable) {
    if (!changes::target(painting, layerUUID_, false)) return false;
    if (isSource(painting)) return true;
    if (step < 1 || size_t(step) > partitions_.size()) return true;
    // A brush that cannot be found or a number that is not finite fails the
    // step before anything reaches GL.
    if (!paintable() || !randomizer_) return false;
    undoable_ = undoable;
    // A fill bucket lays nothing along its path: the fill happens at the end.
    if (isFill()) return true;
    auto piece = WDPath::create();
    piece->setBrush(path_->brush());
    piece->setColor(path_->color());
    // The scale first, while the piece has no nodes to rescale.
    piece->setScale(path_->scale());
    piece->setNodes(std::make_shared<WDNodeList>(partitions_[size_t(step) - 1]));
    piece->setRemainder(lastRemainder_);
    piece->setAction(erase_ ? 1 : 0);
    const gfx::Rect dirty = painting.paintStroke(piece, *randomizer_, step == 1);
    if (isZero(pathBounds_))
        pathBounds_ = dirty;
    else if (!isZero(dirty))
        pathBounds_ = pathBounds_.unionWith(dirty);
    lastRemainder_ = piece->remainder();
    return true;
}

bool WDAddPath::isFill() const {
    const auto brush = path_ ? path_->brush() : nullptr;
    return brush && isFillBrushType(brush->brushType());
}

void WDAddPath::commitFill(WDPainting& painting) {
    if (!paintable() || path_->nodes()->empty()) return;
    if (!changes::target(painting, layerUUID_, false)) return;
    // The fill was made where the touch ended, the stroke's last node.
    const auto seed = path_->nodes()->back()->anchorPoint();
    if (!seed) return;
    // Nothing here drops the pixels an earlier fill sampled when strokes
    // change the layer afterwards (the canvas does on a brush change), so
    // the fill samples the layer as it is now.
    painting.setFillData(nullptr);
    const gfx::Rect bounds = makeFillMask(painting, {seed->x(), seed->y()}, *path_->brush(),
                                          WDActiveState::sharedInstance().colorFillType());
    // As the tool: a fill that filled nothing on the painting commits nothing.
    if (!bounds.isEmpty() && bounds.intersects(painting.bounds()))
        commitFillMask(painting, path_->brush()->brushType(), bounds, path_->color(), undoable_);
    painting.setColorFillTexture(nullptr);
}

void WDAddPath::commit(WDPainting& painting) {
    if (isFill()) {
        commitFill(painting);
        return;
    }
    if (pathBounds_.size.width * pathBounds_.size.height <= 0) return;
    const auto layer = changes::target(painting, layerUUID_, false);
    if (!layer) return;
    // Chosen by the brush the stroke call last painted with.
    const auto active = painting.activePath();
    const auto brush = active ? active->brush() : nullptr;
    // As the live stroke: the texture brushes' stamps hold their final
    // colours, and so do the dip brush's where the stroke call laid them
    // as the dip (it follows the chosen brush, not the recorded one).
    if ((brush && brush->trueBlit()) || painting.strokeLaidItsColours()) {
        layer->commitStroke(pathBounds_, erase_, undoable_);
        return;
    }
    const auto color = path_->color() ? path_->color() : WDColor::colorWithWhite(0, 1);
    if (brush && brush->brushType() == kShapeBrushType) {
        // The shape brush commits undoably, with its texture, whatever the step asked.
        layer->commitShapeStroke(pathBounds_, *color, erase_, true, true);
        return;
    }
    // The opacity is the recorded brush's, not that of whatever brush is
    // chosen now (the fill bucket's is 0 and would hide every stroke).
    const auto& recorded = path_->brush();
    std::optional<float> alpha;
    if (recorded && recorded->alphaProperty()) alpha = recorded->alphaProperty()->value();
    layer->commitStrokeColorEraseUndoable(pathBounds_, *color, erase_, undoable_, alpha);
}

void WDAddPath::endAnimation(WDPainting& painting) {
    if (!isSource(painting)) {
        commit(painting);
        painting.setActivePath(nullptr);
    }
    if (painting.isWet() || !path_) return;
    // Registered before naming: the name then lands on this stroke's own
    // step and never on an older one.
    painting.recordStroke(path_);
    changes::nameUndoStep(painting.undoManager(),
                          changes::localizedName(erase_ ? "Eraser" : "Brush"));
}

void WDAddPath::accept(WDDocumentChangeVisitor& visitor) { visitor.visitAddPath(*this); }

void WDAddPath::scale(float factor) {
    if (path_) path_->setScale(path_->scale() * factor);
}
