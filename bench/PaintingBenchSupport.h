#pragma once

// Small pieces the painting benchmarks share: a painting with one active
// layer on the shared GL context, and the calling thread's processor time.

#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"

#include <time.h>

#include <memory>

namespace bench {

struct OneLayerPainting {
    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;
};

// A painting of `side` pixels a side whose one layer is the active one.
inline OneLayerPainting oneLayerPainting(int side) {
    WDShaderTool::sharedShader()->makeCurrent();
    OneLayerPainting made;
    made.painting = WDPainting::create({double(side), double(side)});
    made.layer = WDLayer::layer();
    made.layer->setPainting(made.painting);
    made.painting->insertLayer(made.layer, 0);
    made.painting->activateLayerAtIndex(0);
    return made;
}

// Processor time of the calling thread, in seconds.
inline double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace bench
