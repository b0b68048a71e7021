/*
 * Records a whole area object. On replay it finds the painting's area with the same UUID and
 * passes it, together with the held copy, to WDJSONCoder::update. The steps only report whether
 * that area exists; the update runs once, in endAnimation.
 */
#include "document/WDUpdateArea.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "document/WDJSONCoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDUpdateArea> WDUpdateArea::updateArea(std::shared_ptr<WDLayer> area) {
    auto change = std::make_shared<WDUpdateArea>();
    change->layer_ = std::move(area);
    return change;
}

void WDUpdateArea::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    // The held area is coded as a nested object under "layer", not as a bare UUID.
    coder.encodeObject(layer_, "layer", false);
}

void WDUpdateArea::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    // After decoding, the held area is an object rebuilt from the coded text.
    layer_ = decoder.decodeObjectForKey("layer").objectAs<WDLayer>();
}

std::string WDUpdateArea::description() const {
    return WDSimpleDocumentChange::description() + " layer:" + (layer_ ? layer_->uuid() : "");
}

std::shared_ptr<WDLayer> WDUpdateArea::target(const WDPainting& painting) const {
    // True restricts the search to areas; a null held layer gives no target.
    return layer_ ? changes::target(painting, layer_->uuid(), true) : nullptr;
}

bool WDUpdateArea::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    return target(painting) != nullptr;
}

void WDUpdateArea::endAnimation(WDPainting& painting) {
    const auto found = target(painting);
    // When the found area is the held object itself, the copy would be onto itself, so it is
    // skipped.
    if (!found || found == layer_) return;
    WDJSONCoder::update(*found, *layer_);
}
