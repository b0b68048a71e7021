/*
 * Builds menu rows: titled rows, rows with an icon, and separator rows, each handed out as a
 * shared pointer. It also keeps a row's label and icon at the alpha that its enabled state calls
 * for.
 */
#include "legacy/widgets/WDMenuItem.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

WDMenuItem::WDMenuItem(std::string title, gfx::ImagePtr image, Action action)
    : title_(std::move(title)), image_(std::move(image)), action_(std::move(action)) {}

std::shared_ptr<WDMenuItem> WDMenuItem::separatorItem() {
    // A separator has an empty title, no image and no action; only the flag set below marks it.
    auto item = std::make_shared<WDMenuItem>(std::string(), nullptr, nullptr);
    item->separator_ = true;
    return item;
}

std::shared_ptr<WDMenuItem> WDMenuItem::itemWithTitle(std::string title, Action action) {
    return itemWithTitleImage(std::move(title), nullptr, std::move(action));
}

std::shared_ptr<WDMenuItem> WDMenuItem::itemWithTitleImage(std::string title, gfx::ImagePtr image,
                                                           Action action) {
    return std::make_shared<WDMenuItem>(std::move(title), std::move(image), std::move(action));
}

void WDMenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    // The views are held weakly, so a row whose views are gone or not yet made only stores the
    // flag.
    if (auto l = label()) l->setAlpha(rowAlpha());
    if (auto v = imageView()) v->setAlpha(rowAlpha());
}

// Zero for a row without an image, separators included.
float WDMenuItem::imageWidth() const { return image_ ? float(image_->size().width) : 0.0f; }
