#pragma once

// Where the painting records the changes it makes through the document's
// edit pipeline (add layer, duplicate layer, add area, duplicate area, any
// change). The document installs its change records here; the stand-in
// applies each step to the painting at once and counts it, so that a
// second step sees the first one's result.

#include <cstdint>
#include <memory>

class WDPainting;
class WDLayer;

class WDPaintingChanges {
public:
    virtual ~WDPaintingChanges() = default;

    static WDPaintingChanges& shared();
    static void install(std::shared_ptr<WDPaintingChanges> changes);

    // A new empty layer at the index (clamped to the count), activated.
    virtual void addLayer(WDPainting& painting, uint64_t index);
    // The target takes the source's pixels and properties.
    virtual void duplicateLayer(WDPainting& painting, const std::shared_ptr<WDLayer>& source,
                                const std::shared_ptr<WDLayer>& target);
    // A new area at the index (clamped to the count), activated.
    virtual void addArea(WDPainting& painting, uint64_t index);
    virtual void duplicateArea(WDPainting& painting, const std::shared_ptr<WDLayer>& source,
                               const std::shared_ptr<WDLayer>& target);
    virtual void anyChange(WDPainting& painting);
};
