#include "engine/WDPaintingChanges.h"

#include "document/ChangeDocument.h"
#include "document/WDAddArea.h"
#include "document/WDAddLayer.h"
#include "document/WDAnyChange.h"
#include "document/WDDuplicateArea.h"
#include "document/WDDuplicateLayer.h"
#include "document/WDSynchronizer.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

namespace {
std::shared_ptr<WDPaintingChanges>& installed() {
    static std::shared_ptr<WDPaintingChanges> changes = std::make_shared<WDPaintingChanges>();
    return changes;
}
} // namespace

WDPaintingChanges& WDPaintingChanges::shared() { return *installed(); }

void WDPaintingChanges::install(std::shared_ptr<WDPaintingChanges> changes) {
    installed() = changes ? std::move(changes) : std::make_shared<WDPaintingChanges>();
}

void WDPaintingChanges::record(WDPainting& painting,
                               const std::shared_ptr<WDDocumentChange>& change) {
    changeDocument(painting, change);
    if (WDSynchronizer::lastSynchronized(change.get())) return;
    change->beginAnimation(painting);
    (void)change->applyToPaintingAnimated(painting, 1, 1, true);
    change->endAnimation(painting);
}

void WDPaintingChanges::addLayer(WDPainting& painting, uint64_t index) {
    record(painting, WDAddLayer::addLayerAtIndex(index));
}

void WDPaintingChanges::duplicateLayer(WDPainting& painting, const std::shared_ptr<WDLayer>& source,
                                       const std::shared_ptr<WDLayer>& target) {
    if (source && target) record(painting, WDDuplicateLayer::duplicateLayer(source, target));
}

void WDPaintingChanges::addArea(WDPainting& painting, uint64_t index) {
    record(painting, WDAddArea::addAreaAtIndex(index));
}

void WDPaintingChanges::duplicateArea(WDPainting& painting, const std::shared_ptr<WDLayer>& source,
                                      const std::shared_ptr<WDLayer>& target) {
    if (source && target) record(painting, WDDuplicateArea::duplicateArea(source, target));
}

void WDPaintingChanges::anyChange(WDPainting& painting) {
    record(painting, WDAnyChange::anyChange());
}
