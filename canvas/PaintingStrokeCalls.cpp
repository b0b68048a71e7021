#include "canvas/PaintingStrokeCalls.h"

#include "engine/WDPainting.h"
#include "geometry/WDPath.h"

namespace {

StrokeRecorder& recorder() {
    static StrokeRecorder instance;
    return instance;
}

} // namespace

gfx::Rect paintStrokeOnPainting(WDPainting&, const std::shared_ptr<WDPath>&, WDRandom&, bool) {
    return {};
}

void clearStrokeScratch(WDPainting&) {}

void cancelStrokeScratch(WDPainting&) {}

bool commitStrokeToActiveLayer(WDPainting&, const gfx::Rect&, const std::shared_ptr<WDColor>&,
                               bool) {
    return false;
}

void setStrokeRecorder(StrokeRecorder r) { recorder() = std::move(r); }

void recordStroke(const RecordedStroke& stroke) {
    if (recorder()) recorder()(stroke);
}
