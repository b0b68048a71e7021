#pragma once

// An immutable picture: a bitmap and the scale that maps its points to
// pixels (points × scale = pixels). Images are shared as
// std::shared_ptr<const Image>; every operation answers a new image.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/sys/Error.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace gfx {

class CairoSurface;
class Image;
using ImagePtr = std::shared_ptr<const Image>;

class Image {
public:
    // A scale that is not a positive finite number counts as 1.
    explicit Image(Bitmap bitmap, double scale = 1.0);
    ~Image();
    // A copy has the pixels and scale; it makes its own drawing form.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;

    static ImagePtr create(Bitmap bitmap, double scale = 1.0);
    // A 1 × 1 image of one colour; components are straight (not
    // premultiplied) in 0..1 and are clamped to that range.
    static ImagePtr withColor(double red, double green, double blue, double alpha = 1.0);

    // PNG or JPEG, told apart by their signatures. Damaged, truncated or
    // oversized input (beyond the limits) answers an error.
    static sys::Expected<ImagePtr> decode(std::span<const uint8_t> bytes, double scale = 1.0,
                                          GreyDecoding grey = GreyDecoding::ExpandToRGBA,
                                          const DecodeLimits& limits = {});
    // The lower-case file extensions of the formats decode reads.
    [[nodiscard]] static const std::vector<std::string>& decodableExtensions();
    static sys::Expected<ImagePtr> decodeFile(const std::filesystem::path& path, double scale = 1.0,
                                              GreyDecoding grey = GreyDecoding::ExpandToRGBA,
                                              const DecodeLimits& limits = {});

    [[nodiscard]] const Bitmap& bitmap() const { return bitmap_; }
    [[nodiscard]] double scale() const { return scale_; }
    [[nodiscard]] PixelFormat format() const { return bitmap_.format(); }
    [[nodiscard]] int pixelWidth() const { return bitmap_.width(); }
    [[nodiscard]] int pixelHeight() const { return bitmap_.height(); }
    // The size in points.
    [[nodiscard]] Size size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

    // RGBA8 is written unpremultiplied with alpha, Grey8 as a grey PNG.
    [[nodiscard]] sys::Expected<std::vector<uint8_t>>
    encodePNG(PNGEffort effort = PNGEffort::Smallest) const;
    // Quality in 0..1. JPEG has no alpha: RGBA8 pixels are written as they
    // would show over black. Grey8 is written as a greyscale JPEG.
    [[nodiscard]] sys::Expected<std::vector<uint8_t>> encodeJPEG(double quality) const;

    // Resampled to the given pixel size with a high-quality filter; the
    // scale is kept.
    [[nodiscard]] ImagePtr resized(int pixelWidth, int pixelHeight) const;
    // Turned clockwise by quarterTurns × 90 degrees (negative turns go
    // anticlockwise).
    [[nodiscard]] ImagePtr rotated(int quarterTurns) const;
    // A Grey8 copy, luminance (76 R + 150 G + 29 B) / 255.
    [[nodiscard]] ImagePtr greyCopy() const;

    // The pixels as a Cairo surface to draw from (CairoSurface::fromBitmap).
    // A picture drawn again and again (a thumbnail, an icon) is converted
    // once: up to kKeptDrawingPixels pixels the surface is made on the first
    // call, from any thread, and kept while the image lives (its pixels
    // never change). A larger one is converted for each call, so that it
    // does not hold its pixels twice; `converted` then keeps that copy.
    [[nodiscard]] const CairoSurface&
    drawingSurface(std::unique_ptr<CairoSurface>& converted) const;
    static constexpr size_t kKeptDrawingPixels = size_t{1} << 21;

private:
    Bitmap bitmap_;
    double scale_ = 1.0;
    mutable std::once_flag drawingOnce_;
    mutable std::unique_ptr<CairoSurface> drawing_;
};

} // namespace gfx
