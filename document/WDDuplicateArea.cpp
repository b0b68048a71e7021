/*
 * Records, as a journal entry, that one area layer takes another area's pixels and properties,
 * storing the two areas only as UUID strings. The factory reads the UUIDs from live layers, and
 * the coder methods write and read them under fixed keys. During replay each animated step only
 * checks that both areas still resolve in the painting; endAnimation then does the copy once and
 * names the undo step it leaves.
 */
#include "document/WDDuplicateArea.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDDuplicateArea>
WDDuplicateArea::duplicateArea(const std::shared_ptr<WDLayer>& source,
                               const std::shared_ptr<WDLayer>& destination) {
    auto change = std::make_shared<WDDuplicateArea>();
    // A null layer leaves its UUID empty; the record is still made.
    if (source) change->sourceLayerUUID_ = source->uuid();
    if (destination) change->destinationLayerUUID_ = destination->uuid();
    return change;
}

void WDDuplicateArea::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeString(destinationLayerUUID_, "destinationLayerUUID");
    coder.encodeString(sourceLayerUUID_, "sourceLayerUUID");
}

void WDDuplicateArea::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    // A file without these keys yields empty UUIDs rather than a decoding failure.
    destinationLayerUUID_ = decoder.decodeStringForKeyDefaultTo("destinationLayerUUID", "");
    sourceLayerUUID_ = decoder.decodeStringForKeyDefaultTo("sourceLayerUUID", "");
}

std::string WDDuplicateArea::description() const {
    return WDSimpleDocumentChange::description() + " sourceArea:" + sourceLayerUUID_ +
           " destArea:" + destinationLayerUUID_;
}

// Step counts and the undo flag are ignored: each step only reports whether both UUIDs resolve,
// using the same true argument to changes::target that endAnimation uses.
bool WDDuplicateArea::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool) {
    return changes::target(painting, sourceLayerUUID_, true) &&
           changes::target(painting, destinationLayerUUID_, true);
}

void WDDuplicateArea::endAnimation(WDPainting& painting) {
    const auto source = changes::target(painting, sourceLayerUUID_, true);
    const auto destination = changes::target(painting, destinationLayerUUID_, true);
    // If either area is gone by the end, nothing is copied and no undo step is named.
    if (!source || !destination) return;
    destination->duplicateFromLayer(source, true);
    // The name is applied after the copy, on the undo manager chosen with the same true argument
    // as the lookups.
    changes::nameUndoStep(changes::undoManagerFor(painting, true),
                          changes::localizedName("Duplicate Layer"));
}
