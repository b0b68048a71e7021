/*
 * Records a hue and saturation adjustment for one layer, naming the layer by UUID so that the
 * record can be stored and replayed. The factory captures the settings object and the layer's
 * UUID, and encode and update write and read them under the keys "hsb" and "layer". Nothing
 * changes while the animation runs: applyToPaintingAnimated only reports whether the layer can be
 * found. endAnimation then sets the adjustment, commits it and names the undo step.
 */
#include "document/WDChangeHueSaturation.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDHueSaturation.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDChangeHueSaturation>
WDChangeHueSaturation::changeHueSaturation(std::shared_ptr<WDHueSaturation> hueSaturation,
                                           const std::shared_ptr<WDLayer>& layer) {
    auto change = std::make_shared<WDChangeHueSaturation>();
    change->hueSaturation_ = std::move(hueSaturation);
    // A null layer leaves the UUID empty.
    if (layer) change->layerUUID_ = layer->uuid();
    return change;
}

void WDChangeHueSaturation::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeObject(hueSaturation_, "hsb", deep);
    coder.encodeString(layerUUID_, "layer");
}

void WDChangeHueSaturation::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    hueSaturation_ = decoder.decodeObjectForKey("hsb").objectAs<WDHueSaturation>();
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
}

std::string WDChangeHueSaturation::description() const {
    return WDSimpleDocumentChange::description() + " layer:" + layerUUID_ +
           " hue/sat:" + (hueSaturation_ ? hueSaturation_->description() : std::string("(null)"));
}

bool WDChangeHueSaturation::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    return changes::target(painting, layerUUID_, false) != nullptr;
}

void WDChangeHueSaturation::endAnimation(WDPainting& painting) {
    const auto layer = changes::target(painting, layerUUID_, false);
    // A missing layer or a missing adjustment makes this a no-op with no undo step named; a record
    // decoded without an "hsb" member is one such case.
    if (!layer || !hueSaturation_) return;
    layer->setHueSaturation(hueSaturation_);
    layer->commitColorAdjustments();
    changes::nameUndoStep(painting.undoManager(), changes::localizedName("Hue and Saturation"));
}
