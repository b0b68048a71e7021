#pragma once

#include "document/WDDataProvider.h"
#include "platform/gfx/Image.h"

#include <future>

// An image encoded only when its file is written.
class WDDeferredImage : public WDDataProvider {
public:
    WDDeferredImage(gfx::ImagePtr image, std::string mediaType, gfx::Size size);
    static std::shared_ptr<WDDeferredImage> image(gfx::ImagePtr image, std::string mediaType,
                                                  gfx::Size size);

    // Set before the file is written.
    void setImage(gfx::ImagePtr image) {
        image_ = std::move(image);
        ahead_ = {};
    }
    // Starts encoding now on a worker thread, so that the picture is encoded
    // while the rest of a save is gathered; data() then waits for it.
    void encodeAhead();
    // The image itself at the target size, else a high-quality resize.
    [[nodiscard]] gfx::ImagePtr scaledImage() const;
    // PNG (fast setting) for "image/png", JPEG at quality 0.9 for "image/jpeg", nothing otherwise.
    [[nodiscard]] std::shared_ptr<const sys::Data> data() const override;
    [[nodiscard]] int32_t isSaved() const override { return 0; }
    [[nodiscard]] std::optional<std::string> mediaType() const override { return mediaType_; }
    [[nodiscard]] std::optional<std::string> uuid() const override { return std::nullopt; }
    [[nodiscard]] std::string className() const override { return "WDDeferredImage"; }

private:
    gfx::ImagePtr image_;
    std::shared_future<std::shared_ptr<const sys::Data>> ahead_;
    std::string mediaType_;
    gfx::Size size_;
};
