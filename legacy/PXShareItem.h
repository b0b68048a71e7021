#pragma once

// An item for the share sheet that carries a link, an image and a title
// together and answers which of them to use: the image (else the link,
// else the title) as placeholder, the link (else the image, else the
// title) for every activity, and the title as subject.

#include "platform/gfx/Image.h"
#include "platform/ui/SharedItem.h"

#include <memory>
#include <optional>
#include <string>

class PXShareItem {
public:
    PXShareItem(std::optional<std::string> url, gfx::ImagePtr image,
                std::optional<std::string> title);
    // Nothing when all three are missing. (The name is the one the item has
    // always been made by.)
    static std::shared_ptr<PXShareItem> initWidthURL(std::optional<std::string> url,
                                                     gfx::ImagePtr image,
                                                     std::optional<std::string> title);

    [[nodiscard]] const std::optional<std::string>& url() const { return url_; }
    void setUrl(std::optional<std::string> url) { url_ = std::move(url); }
    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image) { image_ = std::move(image); }
    [[nodiscard]] const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }

    [[nodiscard]] ui::SharedItem activityViewControllerPlaceholderItem() const;
    [[nodiscard]] ui::SharedItem
    activityViewControllerItemForActivityType(const std::string& activityType) const;
    [[nodiscard]] std::optional<std::string>
    activityViewControllerSubjectForActivityType(const std::string& activityType) const;

private:
    [[nodiscard]] ui::SharedItem titleItem() const;

    std::optional<std::string> url_;
    gfx::ImagePtr image_;
    std::optional<std::string> title_;
};
