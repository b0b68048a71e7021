/*
 * Image helpers for drawing, rounding, rotating, downsizing, re-encoding and looking up bundle
 * images. Each function taking an image pointer returns its input unchanged for a null image, and
 * most also do so for a no-op argument. stretchedImage and JPEGify return null when a context,
 * encode or decode step fails. The lookup prefers a "-modern" variant of the name on system
 * version 7 and later.
 */
#include "base/ImageAdditions.h"

#include "base/BundleImage.h"
#include "base/DeviceTests.h"

#include "platform/gfx/Path.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// "-modern" before the extension, which follows the last dot; a leading
// dot begins no extension.
std::string modernImageName(std::string_view name) {
    const size_t dot = name.rfind('.');
    // For example, "brush.png" gives "brush-modern.png", "a.b.c" gives "a.b-modern.c" and ".shade"
    // gives ".shade-modern".
    const size_t split = (dot == std::string_view::npos || dot == 0) ? name.size() : dot;
    std::string modern(name.substr(0, split));
    modern += "-modern";
    modern += name.substr(split);
    return modern;
}

} // namespace

void drawToFillRect(gfx::Context& context, const gfx::Image& image, const gfx::Rect& rect) {
    const gfx::Size size = image.size();
    if (size.width <= 0 || size.height <= 0) return;
    // Taking the larger ratio makes the image cover the whole rectangle. A 100×50 image drawn into
    // a 50×50 rectangle takes scale 1, is drawn 100 wide and starts 25 to the left, so the
    // overflow is split evenly on both sides.
    const float scale = std::max(static_cast<float>(rect.width() / size.width),
                                 static_cast<float>(rect.height() / size.height));
    const double width = size.width * scale, height = size.height * scale;
    context.drawImage(image, {rect.minX() - (width - rect.width()) / 2,
                              rect.minY() - (height - rect.height()) / 2, width, height});
}

gfx::ImagePtr roundImage(const gfx::ImagePtr& image, double radius) {
    if (!image || radius == 0) return image;
    const double width = image->pixelWidth(), height = image->pixelHeight();
    // A negative radius asks for an automatic one: 8% of the shorter pixel side, but at least 20.
    // A 1000×600 image gets 48.
    if (radius < 0) radius = std::max(0.08 * std::min(width, height), 20.0);
    // The work is done in pixels at scale 1, so the result has scale 1 whatever the input's scale.
    auto context = gfx::Context::imageContext({width, height}, 1);
    gfx::Path clip;
    clip.addRoundedRect({0, 0, width, height}, radius);
    context->clipToPath(clip);
    context->drawImage(*image, {0, 0, width, height});
    return context->makeImage();
}

gfx::ImagePtr rotatedImage(const gfx::ImagePtr& image, int quarterTurns) {
    if (!image || quarterTurns == 0) return image;
    // The rotated bitmap is wrapped again at scale 1.
    return gfx::Image::create(image->rotated(quarterTurns)->bitmap(), 1);
}

gfx::ImagePtr downsampleWithMaxDimension(const gfx::ImagePtr& image, float maxDimension) {
    if (!image) return image;
    const gfx::Size size = image->size();
    // Sizes here are in points, and an image already within the limit on both sides is returned as
    // it is.
    if (size.width <= maxDimension && size.height <= maxDimension) return image;
    const double longer = std::max(size.width, size.height);
    const double shorter = std::min(size.width, size.height);
    // For example, 4000×3000 with a limit of 1000 gives 1000×750 points. These are then multiplied
    // by the image scale to get pixels, with each side at least 1.
    const double other = std::round(maxDimension * shorter / longer);
    const double d = std::round(maxDimension);
    const double width = size.width >= size.height ? d : other;
    const double height = size.width >= size.height ? other : d;
    const double scale = image->scale();
    return image->resized(std::max(1, static_cast<int>(std::lround(width * scale))),
                          std::max(1, static_cast<int>(std::lround(height * scale))));
}

gfx::ImagePtr JPEGify(const gfx::Image& image, float quality) {
    auto encoded = image.encodeJPEG(quality);
    if (!encoded) return nullptr;
    // The JPEG round trip keeps the original scale, and a failed encode or decode gives null.
    auto decoded = gfx::Image::decode(encoded.value(), image.scale());
    if (!decoded) return nullptr;
    return decoded.value();
}

// Any format other than Grey8 counts as having an alpha channel, even when every pixel is opaque.
bool hasAlpha(const gfx::Image& image) { return image.format() != gfx::PixelFormat::Grey8; }

bool reallyHasAlpha(const gfx::Image& image) {
    if (!hasAlpha(image)) return false;
    const gfx::Bitmap& bitmap = image.bitmap();
    const int stride = bitmap.bytesPerPixel();
    // For RGBA8 the alpha is the fourth byte of each pixel; for the other formats that count as
    // having alpha, the first byte is read.
    const int alphaOffset = image.format() == gfx::PixelFormat::RGBA8 ? 3 : 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* row = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x)
            if (row[x * stride + alphaOffset] != 255) return true;
    }
    return false;
}

gfx::ImagePtr relevantImageNamed(std::string_view name) {
    // On system version 7 or later the "-modern" variant is tried first, and the plain name is
    // used when that variant is missing.
    if (isSystemVersion7OrLater())
        if (gfx::ImagePtr modern = bundleImageNamed(modernImageName(name))) return modern;
    return bundleImageNamed(name);
}

gfx::ImagePtr stretchedImage(const gfx::Image& image, gfx::Size size, const gfx::EdgeInsets& caps,
                             double scale) {
    auto context = gfx::Context::imageContext(size, scale);
    // A context that cannot be made gives null instead of an image.
    if (!context) return nullptr;
    context->drawImageWithCapInsets(image, {{0, 0}, size}, caps);
    return context->makeImage();
}
