// Rendering and caching the stamp, the small stamp, the previews and the
// shared radial fade.

#include "brush/WDRandom.h"
#include "brush/WDStampGenerator.h"

#include "platform/gfx/Blur.h"
#include "platform/gfx/Context.h"
#include "platform/sys/Exception.h"
#include "platform/sys/Log.h"

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

constexpr const char* kUnimplementedMethod = "Unimplemented method";

std::atomic<double> gScreenScale{1.0};

// The one radial fade shared by every generator, with the hardness it was
// drawn for. Stamps may be rendered off the main thread, so the slot is
// guarded; callers get a shared reference that outlives any replacement.
struct RadialFadeCache {
    std::mutex mutex;
    gfx::ImagePtr image;
    float hardness = 0;
};

RadialFadeCache& radialFadeCache() {
    static RadialFadeCache cache;
    return cache;
}

// The longest side becomes `dimension`, the other in proportion, both
// rounded; an image already within it is returned as it is.
gfx::ImagePtr downsample(const gfx::ImagePtr& image, double dimension) {
    const gfx::Size size = image->size();
    if (size.width <= dimension && size.height <= dimension) return image;
    const double longer = std::max(size.width, size.height);
    const double shorter = std::min(size.width, size.height);
    const double other = std::round(dimension * shorter / longer);
    const double width = size.width >= size.height ? dimension : other;
    const double height = size.width >= size.height ? other : dimension;
    const double scale = image->scale();
    return image->resized(std::max(1, static_cast<int>(std::lround(width * scale))),
                          std::max(1, static_cast<int>(std::lround(height * scale))));
}

} // namespace

void WDStampGenerator::setScreenScale(double scale) {
    gScreenScale = (std::isfinite(scale) && scale > 0) ? scale : 1.0;
}

double WDStampGenerator::screenScale() { return gScreenScale; }

void WDStampGenerator::renderStamp(gfx::Context&, WDRandom&) {
    throw sys::Exception(kUnimplementedMethod, "renderStamp:randomizer: in " + className());
}

gfx::ImagePtr WDStampGenerator::generateStamp() {
    const int width = static_cast<int>(size_.width);
    const int height = static_cast<int>(size_.height);
    gfx::Bitmap pixels(width, height, gfx::PixelFormat::Grey8);
    {
        auto context = gfx::Context::bitmapContext(pixels);
        context->setFillColor(gfx::Color::black());
        context->fillRect(bounds());
        WDRandom randomizer(seed_);
        const float factor = scale();
        if (factor == 1.0f) {
            renderStamp(*context, randomizer);
        } else {
            context->save();
            context->scaleBy(factor, factor);
            renderStamp(*context, randomizer);
            context->restore();
        }
        context->flush();
    }
    if (blurRadius_ != 0) pixels = gfx::tentConvolve(pixels, blurRadius_);
    return gfx::Image::create(std::move(pixels));
}

gfx::ImagePtr WDStampGenerator::blankStamp() const {
    return gfx::Image::create(gfx::Bitmap(static_cast<int>(size_.width),
                                          static_cast<int>(size_.height), gfx::PixelFormat::Grey8));
}

gfx::ImagePtr WDStampGenerator::stamp() {
    if (stamp_) return stamp_;
    try {
        stamp_ = generateStamp();
    } catch (const sys::Exception& failure) {
        // The renderer asks here, where nothing could handle the failure:
        // a brush that cannot draw its tip paints with an empty one. The
        // guide, text and shape tools never draw a tip, so the base's
        // refusal is expected of them: a developer's note, not an error.
        const bool drawsNoTip = failure.name() == kUnimplementedMethod;
        sys::logAtf(drawsNoTip ? sys::LogLevel::Debug : sys::LogLevel::Error,
                    "%s: %s; using a blank stamp", failure.name().c_str(),
                    failure.reason().c_str());
        stamp_ = blankStamp();
    }
    return stamp_;
}

gfx::ImagePtr WDStampGenerator::smallStamp() {
    if (!smallStamp_) smallStamp_ = downsample(stamp(), 64.0 * screenScale());
    return smallStamp_;
}

gfx::ImagePtr WDStampGenerator::previewWithImage(const gfx::Image& image, float brightness) {
    const gfx::Size size = image.size();
    const gfx::Rect rect(0, 0, size.width, size.height);
    auto context = gfx::Context::imageContext(size, screenScale());
    context->clipToMask(rect, image);
    context->setFillColor(gfx::Color::grey(brightness, 1));
    context->fillRect(rect);
    return context->makeImage();
}

gfx::ImagePtr WDStampGenerator::preview() { return previewWithImage(*smallStamp(), 0.0f); }

gfx::ImagePtr WDStampGenerator::bigPreview() { return previewWithImage(*stamp(), 1.0f); }

gfx::ImagePtr WDStampGenerator::radialFadeWithHardness(float hardness) const {
    RadialFadeCache& cache = radialFadeCache();
    std::lock_guard lock(cache.mutex);
    if (cache.image && cache.hardness == hardness) return cache.image;

    const double width = size_.width;
    const double height = size_.height;
    gfx::Bitmap pixels(static_cast<int>(width), static_cast<int>(height), gfx::PixelFormat::Grey8);
    {
        auto context = gfx::Context::bitmapContext(pixels);
        const gfx::Gradient gradient({{0, gfx::Color::white()}, {1, gfx::Color::black()}});
        const gfx::Point center(width / 2, height / 2);
        context->drawRadialGradient(gradient, center, (hardness * 0.99f) * (width / 2), center,
                                    width / 2, gfx::GradientExtend::Both);
        context->flush();
    }
    cache.image = gfx::Image::create(std::move(pixels));
    cache.hardness = hardness;
    return cache.image;
}
