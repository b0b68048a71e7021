/*
 * Records one whole-area operation on an area, named by its UUID, and replays it on a painting.
 * The factories fill in the UUID and operation code, and the coder methods carry both after the
 * base class's own fields. The painting is changed only in endAnimation; applyToPaintingAnimated
 * only reports whether the UUID still finds a target.
 */
#include "document/WDModifyArea.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDModifyArea> WDModifyArea::modifyArea(const std::shared_ptr<WDLayer>& area,
                                                       int32_t operation) {
    // A null area gives an empty UUID; the lookups in the other methods then return no target.
    return modifyAreaUUID(area ? area->uuid() : std::string(), operation);
}

std::shared_ptr<WDModifyArea> WDModifyArea::modifyAreaUUID(std::string uuid, int32_t operation) {
    auto change = std::make_shared<WDModifyArea>();
    change->layerUUID_ = std::move(uuid);
    change->operation_ = operation;
    return change;
}

void WDModifyArea::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeString(layerUUID_, "layer");
    coder.encodeInteger(operation_, "operation");
}

void WDModifyArea::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    // A missing "layer" key becomes the empty UUID rather than failing the read.
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
    operation_ = decoder.decodeIntegerForKey("operation");
}

std::string WDModifyArea::description() const {
    return WDSimpleDocumentChange::description() + " layer:" + layerUUID_ +
           " operation:" + changes::operationWord(operation_);
}

bool WDModifyArea::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    // No pixels change here on any step; the operation runs once, in endAnimation. The lookup
    // passes true, where WDModifyLayer passes false.
    return changes::target(painting, layerUUID_, true) != nullptr;
}

void WDModifyArea::endAnimation(WDPainting& painting) {
    const auto target = changes::target(painting, layerUUID_, true);
    if (!target) return;
    switch (operation_) {
    case 0:
        // areaMergeDown takes no target, so the target must be made active first or some other
        // area would be merged.
        changes::activateTarget(painting, target, true);
        painting.areaMergeDown();
        break;
    case 1:
        target->clear();
        break;
    case 2:
        target->desaturate();
        break;
    case 3:
        target->invertLayer();
        break;
    case 4:
        target->flipHorizontally();
        break;
    case 5:
        target->flipVertically();
        break;
    default:
        // An unknown operation code changes nothing and names no undo step.
        return;
    }
    // The undo step is named only after one of the six operations has run, from that operation's
    // action key.
    changes::nameUndoStep(changes::undoManagerFor(painting, true),
                          changes::localizedName(changes::operationActionKey(operation_)));
}
