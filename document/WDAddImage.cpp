/*
 * Records placing an image as a layer and replays it with a fade-in. addImage encodes the image
 * once, keys the bytes by their HMAC-SHA1 hex, and keeps them in the record while live; the coder
 * stores only the key. beginAnimation puts the bytes into the painting's image dictionary, or
 * takes them back from it for a decoded record, then draws the image at opacity 0. The steps raise
 * the opacity, and endAnimation may merge down and names the undo step.
 */
#include "document/WDAddImage.h"

#include "base/GeometryUtilities.h"
#include "base/Identifiers.h"
#include "base/WDTypedData.h"
#include "document/ChangeRecordSupport.h"
#include "document/DataEncodings.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "document/WDJSONCoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/gfx/JpegCodec.h"
#include "platform/sys/Log.h"

namespace {

// Only RGBA8 bitmaps can count as having alpha; the scan stops at the first pixel whose alpha is
// below 255.
bool hasAlpha(const gfx::Image& image) {
    const auto& bitmap = image.bitmap();
    if (bitmap.format() != gfx::PixelFormat::RGBA8) return false;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y)[3] != 255) return true;
    return false;
}

} // namespace

std::shared_ptr<WDAddImage> WDAddImage::addImage(const gfx::ImagePtr& image, uint64_t index,
                                                 bool mergeDown,
                                                 const gfx::AffineTransform& transform) {
    // A null image or one that fails to encode yields no change.
    if (!image) return nullptr;
    const bool alpha = hasAlpha(*image);
    // Colour at full resolution: halved, a hard edge between two saturated
    // colours (a diagram, a pixel-art sprite) would bleed over both sides.
    auto encoded =
        alpha ? image->encodePNG() : gfx::encodeJPEG(image->bitmap(), 0.9, gfx::JPEGChroma::Full);
    if (!encoded) return nullptr;
    auto change = std::make_shared<WDAddImage>();
    change->imageData_ = sys::Data(encoded->begin(), encoded->end());
    change->mediaType_ = alpha ? "image/png" : "image/jpeg";
    // The hash of the encoded bytes, not of the pixels, keys the painting's image dictionary.
    change->imageHash_ = hexadecimalString(hmacSHA1Digest(*change->imageData_));
    change->layerIndex_ = index;
    change->layerUUID_ = shortUUIDString();
    change->mergeDown_ = mergeDown;
    change->transform_ = transform;
    return change;
}

void WDAddImage::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeString(imageHash_, "imageHash");
    coder.encodeInteger(int64_t(layerIndex_), "index");
    coder.encodeString(layerUUID_, "layer");
    coder.encodeBoolean(mergeDown_, "mergeDown");
    coder.encodeTransform(transform_, "transform");
}

void WDAddImage::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    imageHash_ = decoder.decodeStringForKeyDefaultTo("imageHash", "");
    // A missing index defaults to −1, which wraps to kExistingLayer.
    layerIndex_ = uint64_t(int64_t(decoder.decodeIntegerForKeyDefaultTo("index", -1)));
    layerUUID_ = decoder.decodeStringForKeyDefaultTo("layer", "");
    mergeDown_ = decoder.decodeBooleanForKey("mergeDown");
    transform_ = decoder.decodeTransformForKey("transform");
}

std::string WDAddImage::description() const {
    return WDSimpleDocumentChange::description() + " addedto:" + layerUUID_ +
           " hash:" + imageHash_ + " transform:" + changes::transformText(transform_);
}

int32_t WDAddImage::animationSteps(WDPainting& painting) {
    // Placing into an existing layer of a painting with one layer or none runs in a single step;
    // otherwise the fade takes 30 steps.
    if (layerIndex_ == kExistingLayer && painting.layers().size() <= 1) return 1;
    return 30;
}

void WDAddImage::beginAnimation(WDPainting& painting) {
    // A transform with a non-finite number places nothing: no layer is added and no bytes are
    // stored.
    if (!changes::isFinite(transform_)) return;
    if (layerIndex_ != kExistingLayer)
        (void)changes::insertNewTarget(painting, layerUUID_, layerIndex_, false);
    // Live, the record hands its bytes to the painting under the hash; decoded, it reads them back
    // from the painting by that hash, and keeps them for a later run.
    if (imageData_) {
        painting.imageData().set(
            imageHash_,
            sys::Value(WDTypedData::dataMediaTypeCompressUuidIsSaved(
                std::make_shared<const sys::Data>(*imageData_), mediaType_, false, imageHash_, 0)));
    } else if (auto bytes = WDJSONCoder::dataFrom(painting.imageData().get(imageHash_))) {
        imageData_ = std::move(bytes);
    }
    const auto layer = changes::target(painting, layerUUID_, false);
    if (!layer) return;
    // Opacity 0 first, so the fade starts from transparent; it holds even when the bytes are
    // missing or cannot be decoded.
    layer->changedOpacity(0);
    if (!imageData_) return;
    auto image = gfx::Image::decode(*imageData_);
    if (!image) {
        sys::logf("WDAddImage: the placed image cannot be decoded: %s",
                  image.error().description().c_str());
        return;
    }
    layer->renderImage(image.value(), transform_);
}

bool WDAddImage::applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of, bool) {
    const auto layer = changes::target(painting, layerUUID_, false);
    if (!layer) return false;
    // The opacity follows sineEase of the step fraction, so step 15 of 30 passes 0.5; a count of 0
    // is skipped to avoid dividing by zero.
    if (of > 0) layer->changedOpacity(sineEase(float(step) / float(of)));
    return true;
}

void WDAddImage::endAnimation(WDPainting& painting) {
    // Merging down only when the placed layer still exists.
    if (mergeDown_ && changes::target(painting, layerUUID_, false)) painting.mergeDown();
    changes::nameUndoStep(painting.undoManager(), changes::localizedName("Place Image"));
}

void WDAddImage::scale(float factor) {
    // The offsets tx and ty are multiplied before the scaled call; with factor 2, an offset of 10
    // becomes 20.
    transform_.tx *= factor;
    transform_.ty *= factor;
    transform_ = transform_.scaled(factor, factor);
}
