#include "document/WDUpdateLayer.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "document/WDJSONCoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDUpdateLayer> WDUpdateLayer::updateLayer(std::shared_ptr<WDLayer> layer) {
    auto change = std::make_shared<WDUpdateLayer>();
    change->layer_ = std::move(layer);
    return change;
}

void WDUpdateLayer::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeObject(layer_, "layer", false);
}

void WDUpdateLayer::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    layer_ = decoder.decodeObjectForKey("layer").objectAs<WDLayer>();
}

std::string WDUpdateLayer::description() const {
    return WDSimpleDocumentChange::description() + " layer:" + (layer_ ? layer_->uuid() : "");
}

std::shared_ptr<WDLayer> WDUpdateLayer::target(const WDPainting& painting) const {
    return layer_ ? changes::target(painting, layer_->uuid(), false) : nullptr;
}

bool WDUpdateLayer::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    return target(painting) != nullptr;
}

void WDUpdateLayer::endAnimation(WDPainting& painting) {
    const auto found = target(painting);
    if (!found || found == layer_) return;
    WDJSONCoder::update(*found, *layer_);
}
