/*
 * Builds SharedItem values of each kind. Each factory starts from a default item, sets its kind
 * and moves the given payload into the field that kind uses, leaving the other payload fields
 * empty; image and data items also carry their file name in text.
 */
#include "platform/ui/SharedItem.h"

namespace ui {

SharedItem SharedItem::withImage(gfx::ImagePtr image, std::string name) {
    SharedItem item;
    item.kind = Kind::Image;
    item.image = std::move(image);
    item.text = std::move(name);
    return item;
}

SharedItem SharedItem::withData(std::vector<uint8_t> data, std::string name) {
    SharedItem item;
    item.kind = Kind::Data;
    item.data = std::move(data);
    item.text = std::move(name);
    return item;
}

// A file item leaves text empty, so it carries no separate name.
SharedItem SharedItem::withFile(std::filesystem::path file) {
    SharedItem item;
    item.kind = Kind::File;
    item.file = std::move(file);
    return item;
}

SharedItem SharedItem::withText(std::string text) {
    SharedItem item;
    item.kind = Kind::Text;
    item.text = std::move(text);
    return item;
}

// A URL is stored in text just as plain text is, so only kind tells the two apart.
SharedItem SharedItem::withURL(std::string url) {
    SharedItem item;
    item.kind = Kind::URL;
    item.text = std::move(url);
    return item;
}

} // namespace ui
