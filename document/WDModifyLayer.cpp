/*
 * Records one whole-layer operation on a layer, named by its UUID, and replays it on a painting.
 * The factories fill in the UUID and code, and the coder methods carry both after the base class's
 * fields under "layer" and "operation". applyToPaintingAnimated only tests that the target exists,
 * and endAnimation does the work once and then names the undo step.
 */
#include "document/WDModifyLayer.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDModifyLayer> WDModifyLayer::modifyLayer(const std::shared_ptr<WDLayer>& layer,
                                                          int32_t operation) {
    // A null layer gives an empty UUID, which no lookup below matches.
    return modifyLayerUUID(layer ? layer->uuid() : std::string(), operation);
}

std::shared_ptr<WDModifyLayer> WDModifyLayer::modifyLayerUUID(std::string uuid, int32_t operation) {
    auto change = std::make_shared<WDModifyLayer>();
    change->layerUUID_ = std::move(uuid);
    change->operation_ = operation;
    return change;
}

void WDModifyLayer::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeString(layerUUID_, "layer");
    coder.encodeInteger(operation_, "operation");
}

void WDModifyLayer::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    // A missing "layer" key becomes the empty UUID, so the decoded change simply finds no target.
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
    operation_ = decoder.decodeIntegerForKey("operation");
}

std::string WDModifyLayer::description() const {
    return WDSimpleDocumentChange::description() + " layer:" + layerUUID_ +
           " operation:" + changes::operationWord(operation_);
}

bool WDModifyLayer::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    // Nothing is changed per step; the operation runs once, in endAnimation. The lookup passes
    // false, where WDModifyArea passes true.
    return changes::target(painting, layerUUID_, false) != nullptr;
}

void WDModifyLayer::endAnimation(WDPainting& painting) {
    const auto target = changes::target(painting, layerUUID_, false);
    if (!target) return;
    switch (operation_) {
    case 0:
        // mergeDown takes no layer, so the target is made active first; without that another layer
        // would be merged.
        changes::activateTarget(painting, target, false);
        painting.mergeDown();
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
        // An unknown code changes nothing and leaves the undo step unnamed.
        return;
    }
    // Naming happens only after one of the six operations has run, so a missing target or an
    // unknown code leaves the undo step unnamed.
    changes::nameUndoStep(changes::undoManagerFor(painting, false),
                          changes::localizedName(changes::operationActionKey(operation_)));
}
