/*
 * Writes a painting to a keyed coder, reads it back, and makes deep copies. Encoding writes the
 * scalar properties first. Only when deep does it also write the layer, area and pen path arrays,
 * the image data and the brush and colour sets. Decoding reads the same keys, checking dimensions
 * before changing anything. It waits for the decoder's queue before relinking the decoded layers,
 * areas and paths to this painting. copy() rebuilds each layer, area and path against the new
 * painting.
 */
#include "base/WDColor.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "platform/sys/Exception.h"
#include "platform/sys/Log.h"

#include <cmath>

namespace {

// Whole numbers from 1 to 4096 pass; NaN, infinity, 0 or 2.5 fail.
bool isValidSide(double side) {
    return std::isfinite(side) && side >= 1 && side <= 4096 && side == std::floor(side);
}

// Values that are not layers are dropped, so the result can be shorter than the array.
std::vector<std::shared_ptr<WDLayer>> layersFrom(const sys::Array& array) {
    std::vector<std::shared_ptr<WDLayer>> layers;
    for (const auto& value : array)
        if (auto layer = value.objectAs<WDLayer>()) layers.push_back(std::move(layer));
    return layers;
}

// Only the folder's own name is written: the file travels (packed exports,
// copies), and the full path would carry the user's home and name with it.
// Nothing reads it back to find files.
std::optional<std::string> storedPath(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    std::string_view name = *path;
    // Trailing slashes go, then everything up to the last slash: "/a/b/" becomes "b", a plain "b"
    // stays, and a lone "/" is kept as is.
    while (name.size() > 1 && name.back() == '/')
        name.remove_suffix(1);
    if (const size_t slash = name.rfind('/'); slash != std::string_view::npos && name.size() > 1)
        name.remove_prefix(slash + 1);
    return std::string(name);
}

sys::Array arrayOf(const std::vector<std::shared_ptr<WDLayer>>& layers) {
    sys::Array array;
    for (const auto& layer : layers)
        array.emplace_back(layer);
    return array;
}

} // namespace

void WDPainting::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    sys::logDebug("painting encode...");
    coder.encodeInteger(int64_t(indexOfActiveLayer()), "activeLayer");
    coder.encodeSize(dimensions_, "dimensions");
    coder.encodeInteger(int64_t(strokeCount_), "strokeCount");
    coder.encodeString(uuid_, "uuid");
    coder.encodeInteger(changeCount_, "changeCount");
    coder.encodeColor(bgColor(), "paintingBGColor");
    const auto path = storedPath(path_);
    coder.encodeString(path ? std::optional<std::string_view>(*path) : std::nullopt, "path");
    coder.encodeInteger(editingDirection_, "editingDirection");
    coder.encodeDouble(createdTime_, "createdTime");
    coder.encodeDouble(lastModifiedTime_, "lastModifiedTime");
    if (!deep) return;
    const auto layers = arrayOf(layers_);
    coder.encodeArray(&layers, "layers");
    const auto areas = arrayOf(areas_);
    coder.encodeArray(&areas, "areas");
    sys::Array penPaths;
    for (const auto& path : penPaths_)
        penPaths.emplace_back(path);
    coder.encodeArray(&penPaths, "penPaths");
    coder.encodeDictionary(&imageData_, "imageDatas");
    coder.encodeCountedSet(brushes_.get(), "brushes");
    coder.encodeCountedSet(colors_.get(), "colors");
    coder.encodeArray(&undoneBrushes_, "undoneBrushes");
}

void WDPainting::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    const gfx::Size size = decoder.decodeSizeForKey("dimensions");
    // Checked before anything is altered, so bad dimensions throw with the painting unchanged.
    if (!isValidSide(size.width) || !isValidSide(size.height))
        throw sys::Exception("Error in JSON data", "painting dimensions out of range");
    if (!undoManager_) {
        undoManager_ = std::make_shared<sys::UndoManager>();
        registerForUndoNotifications();
    }
    setDimensions(size);
    if (deep) {
        layers_ = layersFrom(decoder.decodeArrayForKeyDefaultTo("layers", {}));
        areas_ = layersFrom(decoder.decodeArrayForKeyDefaultTo("areas", {}));
        penPaths_.clear();
        for (const auto& value : decoder.decodeArrayForKeyDefaultTo("penPaths", {}))
            if (auto path = value.objectAs<WDCompoundPath>()) penPaths_.push_back(std::move(path));
        activePenPath_.reset();
        imageData_ = decoder.decodeDictionaryForKeyDefaultTo("imageDatas", {});
        // A missing or wrong-typed entry yields null, which is replaced by an empty set so the set
        // is present after any deep decode.
        brushes_ = decoder.decodeObjectForKey("brushes").objectAs<sys::CountedSet>();
        if (!brushes_) brushes_ = std::make_shared<sys::CountedSet>();
        undoneBrushes_ = decoder.decodeArrayForKeyDefaultTo("undoneBrushes", {});
        colors_ = decoder.decodeObjectForKey("colors").objectAs<sys::CountedSet>();
        if (!colors_) colors_ = std::make_shared<sys::CountedSet>();
    }
    // With 3 layers, 1 picks layers_[1], while the default -1 or 5 picks the last layer; with no
    // layers the active layer is cleared.
    const int32_t active = decoder.decodeIntegerForKeyDefaultTo("activeLayer", -1);
    if (layers_.empty())
        activeLayer_.reset();
    else if (active >= 0 && size_t(active) < layers_.size())
        activeLayer_ = layers_[size_t(active)];
    else
        activeLayer_ = layers_.back();
    // activeLayer_ is weak, hence lock(); storeActiveLayer_ keeps a strong hold on the same layer,
    // or null.
    storeActiveLayer_ = activeLayer_.lock();
    strokeCount_ = uint64_t(int64_t(decoder.decodeIntegerForKey("strokeCount")));
    uuid_ = decoder.decodeStringForKeyDefaultTo("uuid", "");
    changeCount_ = decoder.decodeIntegerForKey("changeCount");
    bgColor_ = decoder.decodeColorForKey("paintingBGColor");
    path_ = decoder.decodeStringForKey("path");
    editingDirection_ = decoder.decodeIntegerForKeyDefaultTo("editingDirection", 0);
    createdTime_ = decoder.decodeDoubleForKeyDefaultTo("createdTime", 0);
    lastModifiedTime_ = decoder.decodeDoubleForKeyDefaultTo("lastModifiedTime", 0);
    // Made while the layers' pixels are still being decoded on their own
    // threads; the layers are touched only once every one of them is in.
    createScratchState();
    decoder.waitForQueue();
    if (deep) {
        for (const auto& layer : layers_) {
            // Only deep decodes replace the arrays, so only then are the new layers and areas
            // linked; areas decode as plain layers and are flagged here.
            layer->setPainting(self());
            layer->checkStoredPixels();
        }
        for (const auto& area : areas_) {
            area->setArea(true);
            area->setPainting(self());
        }
    }
    updateBlitGroup();
    // Pen paths are relinked on every decode; after a shallow one penPaths_ keeps its earlier
    // contents.
    for (const auto& path : penPaths_)
        path->setPainting(self());
}

std::shared_ptr<sys::Object> WDPainting::copy() const {
    auto painting = std::make_shared<WDPainting>();
    painting->setDimensions(dimensions_);
    painting->imageData_ = imageData_;
    // Each layer, area and path is copied and pointed at the new painting, so the copies refer to
    // it rather than to this one.
    for (const auto& layer : layers_) {
        auto copy = layer->copyLayer();
        copy->setPainting(painting);
        painting->layers_.push_back(copy);
    }
    for (const auto& area : areas_) {
        auto copy = area->copyLayer();
        copy->setPainting(painting);
        painting->areas_.push_back(copy);
    }
    for (const auto& path : penPaths_) {
        auto copy = path->copyCompound();
        copy->setPainting(painting);
        painting->penPaths_.push_back(copy);
    }
    // The active layer is matched by position; with kNotFound both active pointers stay empty.
    const uint64_t active = indexOfActiveLayer();
    if (active != kNotFound) {
        painting->activeLayer_ = painting->layers_[active];
        painting->storeActiveLayer_ = painting->layers_[active];
    }
    // Brush and colour counts are not carried over.
    painting->brushes_ = std::make_shared<sys::CountedSet>();
    painting->colors_ = std::make_shared<sys::CountedSet>();
    painting->updateBlitGroup();
    return painting;
}
