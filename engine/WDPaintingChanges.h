#pragma once

// Where the painting records the changes it makes through the document's
// edit pipeline (add layer, duplicate layer, add area, duplicate area, any
// change): each becomes its change record and goes through changeDocument,
// so that it is counted, applied by the document's synchronizer and
// journalled. A painting without a document (a preview, a replay, a test)
// has no synchronizer; there the record is applied at once, as the
// synchronizer would, so that the edit still happens (one layer always
// remains after deleting the last one). Another implementation may be
// installed.

#include <cstdint>
#include <memory>

class WDPainting;
class WDLayer;
class WDDocumentChange;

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

    // changeDocument, then the record applied here when no synchronizer did.
    static void record(WDPainting& painting, const std::shared_ptr<WDDocumentChange>& change);
};
