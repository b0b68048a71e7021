/*
 * Records, as a journal entry, that one layer takes another layer's pixels and properties, naming
 * both layers by UUID. It mirrors the area record, but every lookup passes false to
 * changes::target and changes::undoManagerFor. Animated steps only confirm that both layers still
 * resolve. endAnimation makes the single copy and labels the resulting undo step "Duplicate
 * Layer".
 */
#include "document/WDDuplicateLayer.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDDuplicateLayer>
WDDuplicateLayer::duplicateLayer(const std::shared_ptr<WDLayer>& source,
                                 const std::shared_ptr<WDLayer>& destination) {
    auto change = std::make_shared<WDDuplicateLayer>();
    // A null layer leaves its UUID empty; the record is still made.
    if (source) change->sourceLayerUUID_ = source->uuid();
    if (destination) change->destinationLayerUUID_ = destination->uuid();
    return change;
}

void WDDuplicateLayer::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeString(destinationLayerUUID_, "destinationLayerUUID");
    coder.encodeString(sourceLayerUUID_, "sourceLayerUUID");
}

void WDDuplicateLayer::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    // Missing keys decode as empty strings, so an older or partial entry still builds a record.
    destinationLayerUUID_ = decoder.decodeStringForKeyDefaultTo("destinationLayerUUID", "");
    sourceLayerUUID_ = decoder.decodeStringForKeyDefaultTo("sourceLayerUUID", "");
}

std::string WDDuplicateLayer::description() const {
    return WDSimpleDocumentChange::description() + " sourceLayer:" + sourceLayerUUID_ +
           " destLayer:" + destinationLayerUUID_;
}

// Validation only: true while both UUIDs resolve. The step, total and undo flag play no part.
bool WDDuplicateLayer::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    return changes::target(painting, sourceLayerUUID_, false) &&
           changes::target(painting, destinationLayerUUID_, false);
}

void WDDuplicateLayer::endAnimation(WDPainting& painting) {
    const auto source = changes::target(painting, sourceLayerUUID_, false);
    const auto destination = changes::target(painting, destinationLayerUUID_, false);
    // Missing either layer at the end means no copy and no named undo step.
    if (!source || !destination) return;
    destination->duplicateFromLayer(source, true);
    // The undo step is named after duplicateFromLayer has run.
    changes::nameUndoStep(changes::undoManagerFor(painting, false),
                          changes::localizedName("Duplicate Layer"));
}
