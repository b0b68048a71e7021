/*
 * Fades a layer's opacity to a stored target. animationSteps sizes the fade from the gap between
 * the current and the target opacity, and beginAnimation records the start. Each
 * applyToPaintingAnimated call then moves the layer along a straight line, and endAnimation only
 * names the undo step.
 */
#include "document/WDChangeOpacity.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

#include <cmath>
#include <cstdio>

std::shared_ptr<WDChangeOpacity>
WDChangeOpacity::changeOpacity(float opacity, const std::shared_ptr<WDLayer>& layer) {
    auto change = std::make_shared<WDChangeOpacity>();
    change->opacity_ = opacity;
    if (layer) change->layerUUID_ = layer->uuid();
    return change;
}

void WDChangeOpacity::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeString(layerUUID_, "layer");
    coder.encodeFloat(opacity_, "opacity");
}

void WDChangeOpacity::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
    opacity_ = decoder.decodeFloatForKey("opacity");
}

std::string WDChangeOpacity::description() const {
    char number[32];
    std::snprintf(number, sizeof number, "%g", double(opacity_));
    return WDSimpleDocumentChange::description() + " layer:" + layerUUID_ + " opacity:" + number;
}

int32_t WDChangeOpacity::animationSteps(WDPainting& painting) {
    const auto layer = changes::target(painting, layerUUID_, false);
    // A missing or hidden layer gets zero steps.
    if (!layer || !layer->visible()) return 0;
    return changes::fadeSteps(opacity_ - layer->opacity());
}

void WDChangeOpacity::beginAnimation(WDPainting& painting) {
    const auto layer = changes::target(painting, layerUUID_, false);
    // Read once here rather than in each step, so that every step interpolates from the same start
    // even though the layer's opacity moves.
    startOpacity_ = layer ? layer->opacity() : 0;
}

bool WDChangeOpacity::applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                              bool) {
    const auto layer = changes::target(painting, layerUUID_, false);
    if (!layer || !std::isfinite(opacity_)) return false;
    if (of > 0)
        layer->changedOpacity(startOpacity_ + (opacity_ - startOpacity_) * float(step) / float(of));
    return true;
}

void WDChangeOpacity::endAnimation(WDPainting& painting) {
    changes::nameUndoStep(painting.undoManager(), changes::layerOpacityName(opacity_));
}
