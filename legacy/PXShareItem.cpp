/*
 * Holds a link, an image and a title, and answers each share-sheet query from a fixed fallback
 * order. Each query writes a short debug tag to the log.
 */
#include "legacy/PXShareItem.h"

#include "platform/sys/Log.h"

PXShareItem::PXShareItem(std::optional<std::string> url, gfx::ImagePtr image,
                         std::optional<std::string> title)
    : url_(std::move(url)), image_(std::move(image)), title_(std::move(title)) {}

std::shared_ptr<PXShareItem> PXShareItem::initWidthURL(std::optional<std::string> url,
                                                       gfx::ImagePtr image,
                                                       std::optional<std::string> title) {
    // Null only when all three are absent; an empty title still makes an item.
    if (!url && !image && !title) return nullptr;
    return std::make_shared<PXShareItem>(std::move(url), std::move(image), std::move(title));
}

ui::SharedItem PXShareItem::titleItem() const {
    // A missing title becomes an empty text item, so the last fallback always returns something.
    return ui::SharedItem::withText(title_.value_or(""));
}

ui::SharedItem PXShareItem::activityViewControllerPlaceholderItem() const {
    sys::logDebug("image");
    if (image_) return ui::SharedItem::withImage(image_);
    if (url_) return ui::SharedItem::withURL(*url_);
    return titleItem();
}

ui::SharedItem PXShareItem::activityViewControllerItemForActivityType(const std::string&) const {
    sys::logDebug("url");
    if (url_) return ui::SharedItem::withURL(*url_);
    if (image_) return ui::SharedItem::withImage(image_);
    return titleItem();
}

std::optional<std::string>
PXShareItem::activityViewControllerSubjectForActivityType(const std::string&) const {
    sys::logDebug("subObj");
    return title_;
}
