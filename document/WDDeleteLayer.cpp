/*
 * Removes a layer, named by its UUID, after fading it out. Each call looks the layer up again by
 * UUID instead of holding a pointer to it. beginAnimation records the opacity to fade from, each
 * step scales that opacity towards zero, and endAnimation restores it, activates the layer and
 * deletes it as an undoable step.
 */
#include "document/WDDeleteLayer.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDDeleteLayer> WDDeleteLayer::deleteLayer(const std::shared_ptr<WDLayer>& layer) {
    auto change = std::make_shared<WDDeleteLayer>();
    if (layer) change->layerUUID_ = layer->uuid();
    return change;
}

void WDDeleteLayer::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeString(layerUUID_, "layer");
}

void WDDeleteLayer::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
}

std::string WDDeleteLayer::description() const {
    return WDSimpleDocumentChange::description() + " layer:" + layerUUID_;
}

int32_t WDDeleteLayer::animationSteps(WDPainting& painting) {
    const auto target = changes::target(painting, layerUUID_, false);
    // A missing or hidden layer gets zero steps, since there is nothing visible to fade.
    if (!target || !target->visible()) return 0;
    return changes::fadeSteps(target->opacity());
}

void WDDeleteLayer::beginAnimation(WDPainting& painting) {
    const auto target = changes::target(painting, layerUUID_, false);
    startOpacity_ = target ? target->opacity() : 0;
}

bool WDDeleteLayer::applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of, bool) {
    const auto target = changes::target(painting, layerUUID_, false);
    if (!target) return false;
    // From a start of 0.5, step 2 of 5 gives (1 − 2/5) × 0.5 = 0.3, and the last step reaches 0.
    // When of is 0 nothing changes.
    if (of > 0) target->changedOpacity((1 - float(step) / float(of)) * startOpacity_);
    return true;
}

void WDDeleteLayer::endAnimation(WDPainting& painting) {
    const auto target = changes::target(painting, layerUUID_, false);
    if (!target) return;
    // The fade is display only: the layer leaves (and an undo brings it
    // back) at the opacity it had, not faded to nothing.
    target->changedOpacity(startOpacity_);
    // Activated first because deleteActiveLayer acts on the active layer rather than on a given
    // one.
    changes::activateTarget(painting, target, false);
    painting.deleteActiveLayer();
    changes::nameUndoStep(changes::undoManagerFor(painting, false),
                          changes::localizedName("Delete Layer"));
}
