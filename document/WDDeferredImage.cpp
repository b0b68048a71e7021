#include "document/WDDeferredImage.h"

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

std::shared_ptr<const sys::Data> WDDeferredImage::data() const {
    if (mediaType_ != "image/png" && mediaType_ != "image/jpeg") return nullptr;
    const gfx::ImagePtr scaled = scaledImage();
    if (!scaled) return nullptr;
    // Written on every save: the fast PNG setting keeps a canvas-sized
    // picture from costing more than all the layers together.
    auto encoded = mediaType_ == "image/png" ? scaled->encodePNG(gfx::PNGEffort::Fast)
                                             : scaled->encodeJPEG(0.9);
    if (!encoded) return nullptr;
    return std::make_shared<const sys::Data>(std::move(encoded.value()));
}
