/*
 * Moves one layer, named by UUID, to a destination index. The changes helpers are called with
 * their flag set to false, both for the lookup and for the undo manager. Coding writes the UUID
 * under "layer" and the index under "destIndex" after the base's change index. The apply step only
 * checks that movable finds a target, and endAnimation performs moveLayer and names the undo step.
 */
#include "document/WDReorderLayers.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDReorderLayers> WDReorderLayers::moveLayer(const std::shared_ptr<WDLayer>& layer,
                                                            int32_t index) {
    auto change = std::make_shared<WDReorderLayers>();
    // With a null layer the UUID stays empty, and the record is returned anyway.
    if (layer) change->layerUUID_ = layer->uuid();
    change->destIndex_ = index;
    return change;
}

void WDReorderLayers::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeString(layerUUID_, "layer");
    coder.encodeInteger(destIndex_, "destIndex");
}

void WDReorderLayers::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
    // The index is read with no default, unlike the UUID, which falls back to an empty string.
    destIndex_ = decoder.decodeIntegerForKey("destIndex");
}

std::string WDReorderLayers::description() const {
    return WDSimpleDocumentChange::description() + " layer:" + layerUUID_ +
           " destIndex:" + std::to_string(destIndex_);
}

std::shared_ptr<WDLayer> WDReorderLayers::movable(const WDPainting& painting) const {
    auto target = changes::target(painting, layerUUID_, false);
    // A negative index, or one equal to or above the count, is refused: with 4 layers, 3 passes
    // and 4 does not.
    if (!target || destIndex_ < 0 || uint64_t(destIndex_) >= changes::targetCount(painting, false))
        return nullptr;
    return target;
}

bool WDReorderLayers::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    // The answer is the validity of the move; nothing is moved here.
    return movable(painting) != nullptr;
}

void WDReorderLayers::endAnimation(WDPainting& painting) {
    const auto target = movable(painting);
    if (!target) return;
    // The int32 index is widened only after movable has proven it non-negative.
    painting.moveLayer(target, uint64_t(destIndex_));
    changes::nameUndoStep(changes::undoManagerFor(painting, false),
                          changes::localizedName("Rearrange Layers"));
}
