#include "document/WDDeferredImage.h"

#include "platform/sys/Queue.h"

#include <cmath>

WDDeferredImage::WDDeferredImage(gfx::ImagePtr image, std::string mediaType, gfx::Size size)
    : image_(std::move(image)), mediaType_(std::move(mediaType)), size_(size) {}

std::shared_ptr<WDDeferredImage> WDDeferredImage::image(gfx::ImagePtr image, std::string mediaType,
                                                        gfx::Size size) {
    return std::make_shared<WDDeferredImage>(std::move(image), std::move(mediaType), size);
}

gfx::ImagePtr WDDeferredImage::scaledImage() const {
    if (!image_ || image_->size() == size_) return image_;
    const double scale = image_->scale();
    const int width = std::max(1, static_cast<int>(std::lround(size_.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(size_.height * scale)));
    return image_->resized(width, height);
}

namespace {

// The picture at `size` (resized when it is not), in the file format of `mediaType`.
std::shared_ptr<const sys::Data> encoded(const WDDeferredImage& image,
                                         const std::string& mediaType) {
    if (mediaType != "image/png" && mediaType != "image/jpeg") return nullptr;
    const gfx::ImagePtr scaled = image.scaledImage();
    if (!scaled) return nullptr;
    // Written on every save: the fast PNG setting keeps a canvas-sized
    // picture from costing more than all the layers together.
    auto bytes = mediaType == "image/png" ? scaled->encodePNG(gfx::PNGEffort::Fast)
                                          : scaled->encodeJPEG(0.9);
    if (!bytes) return nullptr;
    return std::make_shared<const sys::Data>(std::move(bytes.value()));
}

} // namespace

void WDDeferredImage::encodeAhead() {
    if (ahead_.valid()) return;
    // A copy, so that the worker does not depend on this object living on.
    auto copy = std::make_shared<const WDDeferredImage>(image_, mediaType_, size_);
    auto task = std::make_shared<std::packaged_task<std::shared_ptr<const sys::Data>()>>(
        [copy] { return encoded(*copy, copy->mediaType_); });
    ahead_ = task->get_future().share();
    sys::Queue::global().async([task] { (*task)(); });
}

std::shared_ptr<const sys::Data> WDDeferredImage::data() const {
    if (ahead_.valid()) return ahead_.get();
    return encoded(*this, mediaType_);
}
