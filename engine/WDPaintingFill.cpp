// The painting's fill masks: the flood fill over the canvas as it shows or
// over the cached pixels of the user layer, and the mask over the whole
// canvas.

#include "engine/WDPainting.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "engine/WDImageProcessTool.h"
#include "engine/WDLayer.h"

#include <cstring>

namespace {

size_t canvasByteCount(const WDPainting& painting) {
    return size_t(painting.pixelWidth()) * size_t(painting.pixelHeight()) * 4;
}

std::span<const uint8_t> bytesOf(const std::shared_ptr<const sys::Data>& data) {
    if (!data) return {};
    return {data->data(), data->size()};
}

// Pixels cached for an earlier canvas size would be indexed out of step with
// the rows, so they are read again.
bool fillDataIsCurrent(const WDPainting& painting, const std::shared_ptr<const sys::Data>& data) {
    return data && data->size() == canvasByteCount(painting);
}

// The canvas as it shows: every visible layer with its opacity and blending,
// wet paint included, on no background. Read at each fill rather than
// cached, since a change on any layer, or of a layer's visibility, alters it.
std::shared_ptr<const sys::Data> canvasPixels(WDPainting& painting) {
    auto bytes = painting.imageDataWithSize(painting.dimensions(), nullptr);
    return bytes ? std::make_shared<const sys::Data>(std::move(*bytes)) : nullptr;
}

} // namespace

void WDPainting::prepareFillColor() {
    const auto layer = activeLayer();
    fillData_ = layer ? layer->imageData() : nullptr;
}

void WDPainting::fillMaskOfCanvasAtPoint(const gfx::Point& point, float strength, bool eraser,
                                         const FillMaskCompletion& complete) {
    const auto canvas = canvasPixels(*this);
    std::unique_ptr<uint8_t[]> mask;
    const gfx::Rect rect = WDImageProcessTool::
        fillAreaColorForPixelsSizeAtPointColorOutputPixelsOutputAlphaThreshEraser(
            bytesOf(canvas), dimensions_, point, WDActiveState::sharedInstance().paintColor(),
            &mask, false, strength, eraser);
    if (complete) complete(std::move(mask), rect);
}

void WDPainting::fillMaskOfLayerAtPoint(const gfx::Point& point, float strength, bool eraser,
                                        const FillMaskCompletion& complete) {
    // The user layer, also while the wet layer stands in for it.
    if (!fillDataIsCurrent(*this, fillData_))
        fillData_ = storeActiveLayer_ ? storeActiveLayer_->imageData() : nullptr;
    std::unique_ptr<uint8_t[]> mask;
    const gfx::Rect rect = WDImageProcessTool::
        fillAreaColorForPixelsSizeAtPointColorOutputPixelsOutputAlphaThreshEraser(
            bytesOf(fillData_), dimensions_, point, WDActiveState::sharedInstance().paintColor(),
            &mask, false, strength, eraser);
    if (complete) complete(std::move(mask), rect);
}

void WDPainting::fillMaskOfCanvasAtPoint(const gfx::Point& point,
                                         const FillMaskCompletion& complete) {
    const auto canvas = canvasPixels(*this);
    std::unique_ptr<uint8_t[]> mask;
    const gfx::Rect rect = WDImageProcessTool::fillAreaColorForPixels(
        bytesOf(canvas), dimensions_, point, WDActiveState::sharedInstance().paintColor(), &mask,
        true);
    if (complete) complete(std::move(mask), rect);
}

void WDPainting::fullFillMaskOfActiveLayer(const FillMaskCompletion& complete) {
    const size_t count = canvasByteCount(*this);
    auto mask = std::make_unique_for_overwrite<uint8_t[]>(count);
    std::memset(mask.get(), 255, count);
    const gfx::Rect rect{0, 0, double(pixelWidth()), double(pixelHeight())};
    if (complete) complete(std::move(mask), rect);
}
