#pragma once

// A holder of a painting's place, name, painting and thumbnail for the second
// painting library. It loads and saves nothing: opening never completes, so
// what waits on it never runs.

#include "platform/gfx/Image.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class WDPainting;

class PXDocument {
public:
    explicit PXDocument(std::filesystem::path url) : url_(std::move(url)) {}
    PXDocument(std::filesystem::path url, std::shared_ptr<WDPainting> painting)
        : url_(std::move(url)), painting_(std::move(painting)) {}

    // Does nothing; the handler is never called.
    void openWithCompletionHandler(const std::function<void(bool)>& handler);

    [[nodiscard]] const std::filesystem::path& url() const { return url_; }
    void setUrl(std::filesystem::path url) { url_ = std::move(url); }
    [[nodiscard]] const std::string& displayName() const { return displayName_; }
    void setDisplayName(std::string name) { displayName_ = std::move(name); }
    [[nodiscard]] const std::shared_ptr<WDPainting>& painting() const { return painting_; }
    void setPainting(std::shared_ptr<WDPainting> painting) { painting_ = std::move(painting); }
    [[nodiscard]] const gfx::ImagePtr& thumbnail() const { return thumbnail_; }
    void setThumbnail(gfx::ImagePtr thumbnail) { thumbnail_ = std::move(thumbnail); }

private:
    std::filesystem::path url_;
    std::string displayName_;
    std::shared_ptr<WDPainting> painting_;
    gfx::ImagePtr thumbnail_;
};
