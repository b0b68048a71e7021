#include "base/WDTypedData.h"
#include "document/DataEncodings.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "document/WDFileData.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/Exception.h"
#include "platform/sys/Log.h"
#include "platform/sys/Paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>

namespace {

constexpr const char* kLayerMediaType = "image/x-daubery-layer";

gfx::Rect finiteRect(const gfx::Rect& rect) {
    const bool finite = std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) &&
                        std::isfinite(rect.size.width) && std::isfinite(rect.size.height);
    return finite ? rect : gfx::Rect{};
}

std::string providerName(const WDDataProvider& provider) {
    if (const auto* file = dynamic_cast<const WDFileData*>(&provider)) return file->path().string();
    return provider.uuid().value_or("layer pixels");
}

} // namespace

void WDLayer::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    // Wet paint that has not dried yet is stored as part of this layer.
    const auto owner = painting();
    const bool wet = owner && owner->holdsWetPaintFor(*this);
    coder.encodeString(name_ ? std::optional<std::string_view>(*name_) : std::nullopt, "name");
    coder.encodeBoolean(visible_, "visible");
    coder.encodeBoolean(locked_, "locked");
    coder.encodeBoolean(alphaLocked_, "alphaLocked");
    coder.encodeInteger(blendMode_, "blendMode");
    coder.encodeString(uuid_, "uuid");
    coder.encodeBoolean(isClear_ && !wet, "isClear");
    coder.encodeBoolean(area_, "area");
    auto* self = const_cast<WDLayer*>(this);
    // One read of the pixels (none when they are at hand) serves both the
    // dirty rectangle and the side file.
    const int32_t oldSaved = wet ? 0 : isSaved_;
    std::shared_ptr<const sys::Data> pixels;
    if (deep && !wet && oldSaved != 2) pixels = self->imageData();
    if (pixels) self->toggleDirtyRectFrom(*pixels);
    coder.encodeRect(self->dirtyRect(), "dirtyRect");
    coder.encodeBoolean(dirty_ || wet, "dirty");
    if (opacity_ != 1) coder.encodeFloat(opacity_, "opacity");
    if (!deep) return;
    // Wet pixels are written every time and never count as saved: once the
    // paint dries or is undone, the next save writes the layer anew.
    self->isSaved_ = wet ? 0 : 1;
    if (wet) pixels = owner->pixelsWithWetPaint(*self);
    auto provider = WDTypedData::dataMediaTypeCompressUuidIsSaved(
        std::move(pixels), std::string(kLayerMediaType), true, uuid_, oldSaved);
    // Packed while the save reads the other layers back; a read-back copy of
    // the pixels is let go as soon as it is packed.
    provider->compressAhead();
    coder.encodeDataProvider(provider, "layerImage");
}

void WDLayer::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    name_ = decoder.decodeStringForKey("name");
    area_ = decoder.decodeBooleanForKey("area");
    dirty_ = decoder.decodeBooleanForKey("dirty");
    dirtyRect_ = finiteRect(decoder.decodeRectForKeyDefaultTo("dirtyRect", gfx::Rect{}));
    visible_ = decoder.decodeBooleanForKeyDefaultTo("visible", true);
    locked_ = decoder.decodeBooleanForKey("locked");
    alphaLocked_ = decoder.decodeBooleanForKey("alphaLocked");
    blendMode_ = validBlendMode(decoder.decodeIntegerForKeyDefaultTo("blendMode", 0));
    isClear_ = decoder.decodeBooleanForKey("isClear");
    updateClear_ = isClear_;
    if (auto uuid = decoder.decodeStringForKey("uuid")) {
        if (!sys::Paths::isPlainFileName(*uuid))
            throw sys::Exception("Error in JSON data", "layer uuid is not a plain name");
        uuid_ = std::move(*uuid);
    }
    const float opacity = decoder.decodeFloatForKeyDefaultTo("opacity", 1);
    opacity_ = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 1.0f;

    auto provider = decoder.decodeDataProviderForKey("layerImage");
    if (deep && !area_) {
        if (!provider) return;
        auto self = std::static_pointer_cast<WDLayer>(shared_from_this());
        // The size is known only through the painting; without one any
        // canvas-sized layer is accepted (and checked once the layer has one).
        const auto owner = painting();
        const std::optional<size_t> expected =
            owner ? std::optional(size_t(owner->pixelWidth()) * owner->pixelHeight() * 4)
                  : std::nullopt;
        decoder.dispatch([self, provider, expected] {
            const std::string name = providerName(*provider);
            const size_t limit = expected.value_or(kDefaultDecompressLimit);
            // A side file is inflated straight from the file into one buffer
            // of the layer's size: no whole compressed copy, no regrowth.
            std::optional<sys::Data> bytes;
            try {
                if (const auto* file = dynamic_cast<const WDFileData*>(provider.get())) {
                    bytes = decompressFile(file->path(), limit);
                } else {
                    const auto stored = provider->data();
                    bytes = decompressExactly(stored ? *stored : sys::Data{}, limit);
                }
            } catch (const std::bad_alloc&) {
                // This runs on the coder's own thread: what escapes it ends
                // the program, and the next start would open this painting
                // again. Refused as damaged instead.
                bytes.reset();
            }
            if (!bytes || bytes->empty() || (expected && bytes->size() != *expected)) {
                sys::logf("Layer decoding error: %s", name.c_str());
                self->decodingError_ = name;
            } else {
                self->loadedImageData_ = std::make_shared<const sys::Data>(std::move(*bytes));
            }
            self->isSaved_ = 2;
        });
        return;
    }
    if (const auto* file = dynamic_cast<const WDFileData*>(provider.get())) {
        std::error_code error;
        if (std::filesystem::exists(file->path(), error)) dataFilePath_ = file->path().string();
    }
}

void WDLayer::checkStoredPixels() {
    if (!loadedImageData_ || loadedImageData_->size() == canvasByteCount()) return;
    sys::logf("Layer decoding error: %s", uuid_.c_str());
    decodingError_ = uuid_;
    loadedImageData_.reset();
}
