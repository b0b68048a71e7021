// Saving while paint is wet. Wet strokes wait in the wet and mask layers
// until they dry into the stored active layer, so the layer's own pixels
// lack them; a save in the meantime stores that layer with the wet paint
// laid over it the way the canvas shows it between strokes (the wet colour
// wherever either mask covers), and leaves the wet paint wet.

#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"

#include <algorithm>
#include <cmath>

namespace {

float unit(uint8_t byte) { return float(byte) / 255.0f; }

uint8_t byteOf(float value) { return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

// Wet colour w with coverage s laid over the straight-alpha pixel d, both
// straight alpha: the same sum the canvas makes with premultiplied colours.
void layOver(const uint8_t* w, float s, uint8_t* d) {
    const float da = unit(d[3]);
    const float a = s + da * (1 - s);
    if (a <= 0) {
        std::fill(d, d + 4, uint8_t(0));
        return;
    }
    for (int c = 0; c < 3; ++c)
        d[c] = byteOf((unit(w[c]) * s + unit(d[c]) * da * (1 - s)) / a);
    d[3] = byteOf(a);
}

} // namespace

bool WDPainting::holdsWetPaintFor(const WDLayer& layer) const {
    return isWet_ && wetLayer_ && storeActiveLayer_.get() == &layer &&
           !wetLayer_->wetRect().isEmpty();
}

std::shared_ptr<const sys::Data> WDPainting::pixelsWithWetPaint(WDLayer& layer) {
    const auto own = layer.imageData();
    if (!own || !holdsWetPaintFor(layer)) return own;
    const auto wet = wetLayer()->imageData();
    const auto covered = maskLayer()->imageData();
    makeContextCurrent();
    const auto stroke = wdgl::readTexture(reusableFramebuffer(), maskPaintTexture(), pixelWidth(),
                                          pixelHeight(), wdgl::truncatedRect(bounds()));
    const size_t size = own->size();
    if (!wet || !covered || wet->size() != size || covered->size() != size)
        return own; // the wet paint cannot be read: the layer as it is
    auto pixels = std::make_shared<sys::Data>(*own);
    const float opacity = wetLayer()->opacity();
    for (size_t i = 0; i < size; i += 4) {
        const bool inStroke = stroke && stroke->size() == size && (*stroke)[i + 3] > 0;
        if ((*covered)[i + 3] == 0 && !inStroke) continue;
        const float s = unit((*wet)[i + 3]) * opacity;
        if (s <= 0) continue;
        layOver(wet->data() + i, s, pixels->data() + i);
    }
    return pixels;
}
