/*
 * Carries out edits on a painting through one process-wide handler that can be replaced: shared()
 * returns whatever install() last stored in a function-local static, which starts as a default
 * instance and falls back to a new default when install() gets null. Every edit first raises the
 * painting's change count by one, so the count rises even when a duplicate is skipped because a
 * layer is null.
 */
#include "engine/WDPaintingChanges.h"

#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

#include <algorithm>

namespace {
std::shared_ptr<WDPaintingChanges>& installed() {
    static std::shared_ptr<WDPaintingChanges> changes = std::make_shared<WDPaintingChanges>();
    return changes;
}

void count(WDPainting& painting) { painting.setChangeCount(painting.changeCount() + 1); }
} // namespace

WDPaintingChanges& WDPaintingChanges::shared() { return *installed(); }

void WDPaintingChanges::install(std::shared_ptr<WDPaintingChanges> changes) {
    installed() = changes ? std::move(changes) : std::make_shared<WDPaintingChanges>();
}

void WDPaintingChanges::addLayer(WDPainting& painting, uint64_t index) {
    count(painting);
    auto layer = WDLayer::layer();
    layer->setPainting(std::static_pointer_cast<WDPainting>(painting.shared_from_this()));
    // Out-of-range indexes append: with 3 layers, index 10 inserts and activates at 3. The
    // shared_from_this call above needs the painting to be owned by a shared_ptr.
    const uint64_t at = std::min<uint64_t>(index, painting.layers().size());
    painting.insertLayer(layer, at);
    painting.activateLayerAtIndex(at);
}

void WDPaintingChanges::duplicateLayer(WDPainting& painting, const std::shared_ptr<WDLayer>& source,
                                       const std::shared_ptr<WDLayer>& target) {
    count(painting);
    if (source && target) target->duplicateFromLayer(source, true);
}

void WDPaintingChanges::addArea(WDPainting& painting, uint64_t index) {
    count(painting);
    auto area = WDLayer::area();
    painting.insertArea(area, std::min<uint64_t>(index, painting.areas().size()));
}

void WDPaintingChanges::duplicateArea(WDPainting& painting, const std::shared_ptr<WDLayer>& source,
                                      const std::shared_ptr<WDLayer>& target) {
    count(painting);
    if (source && target) target->duplicateFromLayer(source, true);
}

void WDPaintingChanges::anyChange(WDPainting& painting) { count(painting); }
