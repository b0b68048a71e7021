/*
 * Moves one area, named by UUID, to a destination index. The changes helpers are called with their
 * flag set to true, both for the lookup and for the undo manager. The coder pair stores the UUID
 * and the index after the base's change index. Playing checks the move in applyToPaintingAnimated
 * and makes it only in endAnimation, which also names the undo step; movable resolves the target
 * afresh each time.
 */
#include "document/WDReorderAreas.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDReorderAreas> WDReorderAreas::moveArea(const std::shared_ptr<WDLayer>& area,
                                                         int32_t index) {
    auto change = std::make_shared<WDReorderAreas>();
    // A null area leaves the UUID unset, but the change is still made and returned.
    if (area) change->layerUUID_ = area->uuid();
    change->destIndex_ = index;
    return change;
}

void WDReorderAreas::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeString(layerUUID_, "layer");
    coder.encodeInteger(destIndex_, "destIndex");
}

void WDReorderAreas::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
    destIndex_ = decoder.decodeIntegerForKey("destIndex");
}

std::string WDReorderAreas::description() const {
    return WDSimpleDocumentChange::description() + " area:" + layerUUID_ +
           " destIndex:" + std::to_string(destIndex_);
}

std::shared_ptr<WDLayer> WDReorderAreas::movable(const WDPainting& painting) const {
    auto target = changes::target(painting, layerUUID_, true);
    // Refuses a negative index or one past the last: with 3 targets, indexes 0 to 2 pass and 3
    // yields nullptr.
    if (!target || destIndex_ < 0 || uint64_t(destIndex_) >= changes::targetCount(painting, true))
        return nullptr;
    return target;
}

// Only reports whether the move can happen; the painting stays as it is until endAnimation.
bool WDReorderAreas::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    return movable(painting) != nullptr;
}

void WDReorderAreas::endAnimation(WDPainting& painting) {
    // The target is resolved again rather than kept from the apply step, so the checks hold
    // against the painting as it is now.
    const auto target = movable(painting);
    if (!target) return;
    painting.moveArea(target, uint64_t(destIndex_));
    // The step is named only after a move was made; an invalid target returns above without naming
    // anything.
    changes::nameUndoStep(changes::undoManagerFor(painting, true),
                          changes::localizedName("Rearrange Areas"));
}
