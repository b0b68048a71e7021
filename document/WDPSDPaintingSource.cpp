#include "document/WDPSDPaintingSource.h"

#include "base/WDColor.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

WDPSDWriter::Source psdSourceWithPainting(WDPainting& painting) {
    WDPSDWriter::Source source;
    source.width = painting.dimensions().width;
    source.height = painting.dimensions().height;
    // The painting's list is already bottom first.
    for (const auto& layer : painting.layers()) {
        WDPSDWriter::Layer entry;
        entry.pixels = layer->imageData();
        entry.opacity = layer->opacity();
        // The layer's codes are the file's four-character keys.
        entry.blendMode = layer->blendMode();
        entry.visible = layer->visible();
        entry.alphaLocked = layer->alphaLocked();
        source.layers.push_back(std::move(entry));
    }
    // Over opaque white the straight and premultiplied forms are the same.
    if (auto flat = painting.canvasPixelsWithSize(painting.dimensions(), WDColor::whiteColor()))
        source.flattened = std::make_shared<const sys::Data>(std::move(*flat));
    return source;
}
