/*
 * Records adding a selection area and replays it on a painting. The factories fix the index and
 * the area's UUID; the coder stores only those two, so a decoded record has no area object.
 * beginAnimation inserts the area, applyToPaintingAnimated only checks that an area with the UUID
 * is there, and endAnimation names the step on the painting's area undo manager.
 */
#include "document/WDAddArea.h"

#include "base/Identifiers.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDAddArea> WDAddArea::addAreaAtIndex(uint64_t index) {
    return addArea(nullptr, index);
}

// A given area keeps its own UUID and object; with none, a fresh UUID stands for the empty area
// that beginAnimation will create.
std::shared_ptr<WDAddArea> WDAddArea::addArea(std::shared_ptr<WDLayer> area, uint64_t index) {
    auto change = std::make_shared<WDAddArea>();
    change->index_ = index;
    change->layerUUID_ = area ? area->uuid() : shortUUIDString();
    change->layer_ = std::move(area);
    return change;
}

void WDAddArea::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeInteger(int64_t(index_), "index");
    coder.encodeString(layerUUID_, "layer");
}

void WDAddArea::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    // A negative stored index wraps to a huge unsigned value.
    index_ = uint64_t(int64_t(decoder.decodeIntegerForKey("index")));
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
}

std::string WDAddArea::description() const {
    return WDSimpleDocumentChange::description() + " added:" + layerUUID_ +
           " area:" + std::to_string(index_);
}

void WDAddArea::beginAnimation(WDPainting& painting) {
    // A live record inserts its own area object, and not a second time if the painting already
    // holds it; a decoded one creates an empty area under the recorded UUID.
    if (layer_) {
        if (!painting.isContainArea(layer_))
            (void)changes::insertTarget(painting, layer_, index_, true);
        return;
    }
    (void)changes::insertNewTarget(painting, layerUUID_, index_, true);
}

// Each step succeeds only while an area with the UUID exists; nothing changes per step.
bool WDAddArea::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    return changes::target(painting, layerUUID_, true) != nullptr;
}

void WDAddArea::endAnimation(WDPainting& painting) {
    changes::nameUndoStep(painting.areaUndoManager(), changes::localizedName("Add Area"));
}
