/*
 * Records, as a journal entry, that one layer is filled with a colour, storing the colour object
 * and the layer's UUID. The coder methods persist both, the colour as a nested object. Animated
 * steps only check that the layer resolves; endAnimation fills it once and names the undo step on
 * the painting's own undo manager.
 */
#include "document/WDFillColor.h"

#include "base/WDColor.h"
#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDFillColor> WDFillColor::fillColor(std::shared_ptr<WDColor> color,
                                                    const std::shared_ptr<WDLayer>& layer) {
    auto change = std::make_shared<WDFillColor>();
    change->color_ = std::move(color);
    // A null layer leaves the UUID empty.
    if (layer) change->layerUUID_ = layer->uuid();
    return change;
}

void WDFillColor::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeString(layerUUID_, "layer");
    // Written as a nested object, so it reads back through its registered class.
    coder.encodeObject(color_, "color", deep);
}

void WDFillColor::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    // A colour that does not decode as WDColor leaves color_ empty, and endAnimation then fills
    // nothing.
    color_ = decoder.decodeObjectForKey("color").objectAs<WDColor>();
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
}

std::string WDFillColor::description() const {
    return WDSimpleDocumentChange::description() + " layer:" + layerUUID_ +
           " color:" + (color_ ? color_->description() : std::string("(null)"));
}

bool WDFillColor::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    // The step arguments are ignored; the result only says whether the layer exists.
    return changes::target(painting, layerUUID_, false) != nullptr;
}

void WDFillColor::endAnimation(WDPainting& painting) {
    const auto layer = changes::target(painting, layerUUID_, false);
    // A missing layer or an empty colour skips both the fill and the undo name.
    if (!layer || !color_) return;
    layer->fill(color_);
    // Unlike the duplicate records, this names the step on painting.undoManager() directly, not
    // through changes::undoManagerFor.
    changes::nameUndoStep(painting.undoManager(), changes::localizedName("Fill Layer"));
}
