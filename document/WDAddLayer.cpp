/*
 * Records adding an empty layer and replays it. addLayerAtIndex fixes the index and a fresh UUID,
 * and both are coded, so every replay creates a layer under the same UUID. beginAnimation inserts
 * it, the steps only check that it exists, and endAnimation names the step on the painting's undo
 * manager.
 */
#include "document/WDAddLayer.h"

#include "base/Identifiers.h"
#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDAddLayer> WDAddLayer::addLayerAtIndex(uint64_t index) {
    auto change = std::make_shared<WDAddLayer>();
    change->index_ = index;
    change->layerUUID_ = shortUUIDString();
    return change;
}

void WDAddLayer::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeInteger(int64_t(index_), "index");
    coder.encodeString(layerUUID_, "layer");
}

void WDAddLayer::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    // A negative stored index wraps to a huge unsigned value.
    index_ = uint64_t(int64_t(decoder.decodeIntegerForKey("index")));
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
}

std::string WDAddLayer::description() const {
    return WDSimpleDocumentChange::description() + " added:" + layerUUID_ +
           " layer:" + std::to_string(index_);
}

// The false flag looks among layers, where WDAddArea passes true.
void WDAddLayer::beginAnimation(WDPainting& painting) {
    (void)changes::insertNewTarget(painting, layerUUID_, index_, false);
}

bool WDAddLayer::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    return changes::target(painting, layerUUID_, false) != nullptr;
}

void WDAddLayer::endAnimation(WDPainting& painting) {
    changes::nameUndoStep(painting.undoManager(), changes::localizedName("Add Layer"));
}
