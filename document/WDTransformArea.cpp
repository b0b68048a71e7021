/*
 * Records a transform of one area by its UUID, codes it under the keys "layer" and "transform",
 * and replays it as an animation. The painting drives each step through applyToPaintingAnimated,
 * which hands the step and the step count to the shared transform helper. endAnimation then names
 * the resulting undo step. Only the UUID is held, so the area is looked up again on every step.
 */
#include "document/WDTransformArea.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDTransformArea>
WDTransformArea::transformArea(const std::shared_ptr<WDLayer>& area,
                               const gfx::AffineTransform& transform) {
    auto change = std::make_shared<WDTransformArea>();
    // A null area leaves the UUID empty and still yields a record.
    if (area) change->layerUUID_ = area->uuid();
    change->transform_ = transform;
    return change;
}

void WDTransformArea::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeString(layerUUID_, "layer");
    coder.encodeTransform(transform_, "transform");
}

void WDTransformArea::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    // A record coded without "layer" decodes with an empty UUID instead of failing.
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
    transform_ = decoder.decodeTransformForKey("transform");
}

std::string WDTransformArea::description() const {
    return WDSimpleDocumentChange::description() + " layer:" + layerUUID_ +
           " transform:" + changes::transformText(transform_);
}

bool WDTransformArea::applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                              bool undoable) {
    // The true flag makes the lookup search the painting's areas, so a plain layer's UUID fails
    // every step.
    const auto target = changes::target(painting, layerUUID_, true);
    // A number that is not finite fails the step before it reaches GL.
    if (!target || !changes::isFinite(transform_)) return false;
    changes::applyTransformStep(painting, *target, transform_, step, of, undoable);
    return true;
}

void WDTransformArea::endAnimation(WDPainting& painting) {
    changes::nameUndoStep(changes::undoManagerFor(painting, true),
                          changes::localizedName("Transform Layer"));
}

// Only the translation scales: factor 2 turns tx 12, ty -3 into 24, -6, while a, b, c and d stay
// as they are.
void WDTransformArea::scale(float factor) {
    transform_.tx *= factor;
    transform_.ty *= factor;
}
