/*
 * Records a colour balance set on a layer and replays it. The factory keeps the balance object and
 * the layer's UUID, and the coder stores both. The steps change nothing and only check that the
 * layer exists; endAnimation sets the balance, commits it and names the undo step.
 */
#include "document/WDChangeColorBalance.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDColorBalance.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDChangeColorBalance>
WDChangeColorBalance::changeColorBalance(std::shared_ptr<WDColorBalance> colorBalance,
                                         const std::shared_ptr<WDLayer>& layer) {
    auto change = std::make_shared<WDChangeColorBalance>();
    change->colorBalance_ = std::move(colorBalance);
    // A null layer leaves the UUID empty.
    if (layer) change->layerUUID_ = layer->uuid();
    return change;
}

void WDChangeColorBalance::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeObject(colorBalance_, "colorBalance", deep);
    coder.encodeString(layerUUID_, "layer");
}

void WDChangeColorBalance::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    // A record without a colour balance decodes to null, and endAnimation then does nothing.
    colorBalance_ = decoder.decodeObjectForKey("colorBalance").objectAs<WDColorBalance>();
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
}

std::string WDChangeColorBalance::description() const {
    return WDSimpleDocumentChange::description() + " layer:" + layerUUID_ + " colorBalance:" +
           (colorBalance_ ? colorBalance_->description() : std::string("(null)"));
}

bool WDChangeColorBalance::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    return changes::target(painting, layerUUID_, false) != nullptr;
}

void WDChangeColorBalance::endAnimation(WDPainting& painting) {
    const auto layer = changes::target(painting, layerUUID_, false);
    // A missing layer or balance applies nothing and names no undo step.
    if (!layer || !colorBalance_) return;
    layer->setColorBalance(colorBalance_);
    // The commit follows setColorBalance, so it applies the balance just set.
    layer->commitColorAdjustments();
    changes::nameUndoStep(painting.undoManager(), changes::localizedName("Color Balance"));
}
