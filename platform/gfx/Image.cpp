/*
 * An Image pairs a bitmap with a scale that has been checked. Resizing, rotating and grey copies
 * each build a new bitmap with a free function and wrap it in a new shared image with the same
 * scale. decode picks a codec by signature. drawingSurface converts small bitmaps to a Cairo
 * surface once and keeps it, while large ones are converted on every call.
 */
#include "platform/gfx/Image.h"

#include "platform/gfx/CairoSurface.h"
#include "platform/gfx/GreyCopy.h"
#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/PictureFile.h"
#include "platform/gfx/PngCodec.h"
#include "platform/gfx/Resize.h"
#include "platform/gfx/Rotate.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

// NaN, infinities, zero and negative values all become 1: a scale of -2 gives 1.
double sanitizedScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

uint8_t unitToByte(double value) {
    if (!(value > 0)) return 0; // also catches NaN
    // Example: 0.5 gives lround(127.5) = 128; values above 1 clamp to 255.
    return static_cast<uint8_t>(std::lround(std::min(value, 1.0) * 255.0));
}

} // namespace

Image::Image(Bitmap bitmap, double scale)
    : bitmap_(std::move(bitmap)), scale_(sanitizedScale(scale)) {}

// The once_flag and the cached surface are not copied (a once_flag cannot be), so the copy
// converts its own surface on its first drawing.
Image::Image(const Image& other) : bitmap_(other.bitmap_), scale_(other.scale_) {}

Image::~Image() = default;

const CairoSurface& Image::drawingSurface(std::unique_ptr<CairoSurface>& converted) const {
    // The product is taken in size_t so that large sides do not overflow int. 2048 × 1024 is
    // exactly 2^21 and is kept; 2048 × 1025 is converted on every call.
    if (size_t(bitmap_.width()) * size_t(bitmap_.height()) > kKeptDrawingPixels) {
        converted = std::make_unique<CairoSurface>(CairoSurface::fromBitmap(bitmap_));
        return *converted;
    }
    // Concurrent first calls convert only once; the other callers wait until drawing_ is set.
    std::call_once(drawingOnce_, [this] {
        drawing_ = std::make_unique<CairoSurface>(CairoSurface::fromBitmap(bitmap_));
    });
    // Each drawing gets its own surface object over the kept pixels: Cairo
    // counts the uses of one surface without locking.
    converted = std::make_unique<CairoSurface>(CairoSurface::sharingPixels(*drawing_));
    // On both paths the returned reference points into `converted`, so the caller must keep it
    // alive while drawing.
    return *converted;
}

ImagePtr Image::create(Bitmap bitmap, double scale) {
    return std::make_shared<const Image>(std::move(bitmap), scale);
}

ImagePtr Image::withColor(double red, double green, double blue, double alpha) {
    Bitmap bitmap(1, 1, PixelFormat::RGBA8);
    const uint8_t a = unitToByte(alpha);
    // Colour is premultiplied by the alpha after rounding: red 1 with alpha 0.5 gives an alpha
    // byte of 128, coverage of about 0.502, and a red byte of 128.
    const double coverage = a / 255.0;
    uint8_t* pixel = bitmap.pixel(0, 0);
    pixel[0] = unitToByte(red * coverage);
    pixel[1] = unitToByte(green * coverage);
    pixel[2] = unitToByte(blue * coverage);
    pixel[3] = a;
    return create(std::move(bitmap));
}

sys::Expected<ImagePtr> Image::decode(std::span<const uint8_t> bytes, double scale,
                                      GreyDecoding grey, const DecodeLimits& limits) {
    // This error stays as the result when neither signature matches.
    sys::Expected<Bitmap> bitmap = imageCodecError(ImageCodecError::UnknownFormat,
                                                   "the data is neither a PNG nor a JPEG picture");
    if (hasPNGSignature(bytes))
        bitmap = decodePNG(bytes, grey, limits);
    else if (hasJPEGSignature(bytes))
        bitmap = decodeJPEG(bytes, grey, limits);
    // A codec error is passed on as it was given.
    if (!bitmap) return bitmap.error();
    return create(std::move(bitmap).value(), scale);
}

const std::vector<std::string>& Image::decodableExtensions() {
    // A function-local static is built once, and its first use is thread-safe.
    static const std::vector<std::string> extensions{"png", "jpg", "jpeg"};
    return extensions;
}

sys::Expected<ImagePtr> Image::decodeFile(const std::filesystem::path& path, double scale,
                                          GreyDecoding grey, const DecodeLimits& limits) {
    return decodePictureFile(path, scale, grey, limits);
}

sys::Expected<std::vector<uint8_t>> Image::encodePNG(PNGEffort effort) const {
    return gfx::encodePNG(bitmap_, effort);
}

sys::Expected<std::vector<uint8_t>> Image::encodeJPEG(double quality) const {
    return gfx::encodeJPEG(bitmap_, quality);
}

ImagePtr Image::resized(int width, int height) const {
    // Keeping the scale changes the size in points: a 200-pixel-wide image at scale 2 resized to
    // 100 pixels is 50 points wide.
    return create(resizeBitmap(bitmap_, width, height), scale_);
}

ImagePtr Image::rotated(int quarterTurns) const {
    return create(rotateQuarterTurns(bitmap_, quarterTurns), scale_);
}

ImagePtr Image::greyCopy() const { return create(gfx::greyCopy(bitmap_), scale_); }

} // namespace gfx
