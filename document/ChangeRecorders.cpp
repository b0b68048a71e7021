#include "document/ChangeRecorders.h"

#include "canvas/PaintingStrokeCalls.h"
#include "document/ChangeDocument.h"
#include "document/WDAddPath.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingChanges.h"

void registerChangeRecorders() {
    setStrokeRecorder([](const RecordedStroke& stroke) {
        if (!stroke.painting || !stroke.path) return;
        changeDocument(*stroke.painting, WDAddPath::addPath(stroke.path, stroke.erase, stroke.layer,
                                                            stroke.painting));
    });
    // The painting's own any-change road: a WDAnyChange through
    // changeDocument, applied at once when the painting has no document.
    setAnyChangeRecorder([](const std::shared_ptr<WDPainting>& painting) {
        if (painting) WDPaintingChanges::shared().anyChange(*painting);
    });
}
