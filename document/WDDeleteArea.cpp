/*
 * Removes an area, named by its UUID, after fading it out. The fade runs down to nothing from the
 * opacity read in beginAnimation. endAnimation then restores that opacity, makes the area active
 * and deletes it.
 */
#include "document/WDDeleteArea.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDDeleteArea> WDDeleteArea::deleteArea(const std::shared_ptr<WDLayer>& area) {
    auto change = std::make_shared<WDDeleteArea>();
    if (area) change->layerUUID_ = area->uuid();
    return change;
}

void WDDeleteArea::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeString(layerUUID_, "layer");
}

void WDDeleteArea::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
}

std::string WDDeleteArea::description() const {
    return WDSimpleDocumentChange::description() + " area:" + layerUUID_;
}

int32_t WDDeleteArea::animationSteps(WDPainting& painting) {
    const auto target = changes::target(painting, layerUUID_, true);
    if (!target || !target->visible()) return 0;
    return changes::fadeSteps(target->opacity());
}

void WDDeleteArea::beginAnimation(WDPainting& painting) {
    const auto target = changes::target(painting, layerUUID_, true);
    startOpacity_ = target ? target->opacity() : 0;
}

bool WDDeleteArea::applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of, bool) {
    const auto target = changes::target(painting, layerUUID_, true);
    if (!target) return false;
    // The fade is linear to zero. From a start of 0.8, step 1 of 4 gives (1 − 1/4) × 0.8 = 0.6,
    // and step 4 of 4 gives 0.
    if (of > 0) target->changedOpacity((1 - float(step) / float(of)) * startOpacity_);
    return true;
}

void WDDeleteArea::endAnimation(WDPainting& painting) {
    const auto target = changes::target(painting, layerUUID_, true);
    if (!target) return;
    // The fade is display only: the layer leaves (and an undo brings it
    // back) at the opacity it had, not faded to nothing.
    target->changedOpacity(startOpacity_);
    // deleteActiveArea takes no argument and acts on the active area, so the target is activated
    // first.
    changes::activateTarget(painting, target, true);
    painting.deleteActiveArea();
    // The name goes to the undo manager chosen with the same true flag that every lookup in this
    // record uses.
    changes::nameUndoStep(changes::undoManagerFor(painting, true),
                          changes::localizedName("Delete Area"));
}
