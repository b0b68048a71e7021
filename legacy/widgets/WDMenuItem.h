#pragma once

// One row of a WDMenu: a title with an optional icon, or a separator line.
// The row sends its action (a callable that holds its target as it sees
// fit) with itself as sender.

#include "platform/gfx/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class Event;
class ImageView;
class Label;
} // namespace ui

class WDMenuItem : public std::enable_shared_from_this<WDMenuItem> {
public:
    using Action = std::function<void(WDMenuItem& sender, const ui::Event* event)>;

    WDMenuItem(std::string title, gfx::ImagePtr image, Action action);
    static std::shared_ptr<WDMenuItem> separatorItem();
    static std::shared_ptr<WDMenuItem> itemWithTitle(std::string title, Action action);
    static std::shared_ptr<WDMenuItem> itemWithTitleImage(std::string title, gfx::ImagePtr image,
                                                          Action action);

    [[nodiscard]] const std::string& title() const { return title_; }
    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image) { image_ = std::move(image); }
    [[nodiscard]] const Action& action() const { return action_; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    // A disabled row's text and icon are drawn at alpha 0.2.
    void setEnabled(bool enabled);
    [[nodiscard]] bool isSeparator() const { return separator_; }
    void setSeparator(bool separator) { separator_ = separator; }
    [[nodiscard]] int32_t tag() const { return tag_; }
    void setTag(int32_t tag) { tag_ = tag; }
    // The views the menu made for the row.
    [[nodiscard]] std::shared_ptr<ui::Label> label() const { return label_.lock(); }
    void setLabel(const std::shared_ptr<ui::Label>& label) { label_ = label; }
    [[nodiscard]] std::shared_ptr<ui::ImageView> imageView() const { return imageView_.lock(); }
    void setImageView(const std::shared_ptr<ui::ImageView>& view) { imageView_ = view; }
    [[nodiscard]] float imageWidth() const;
    [[nodiscard]] float rowAlpha() const { return enabled_ ? 1.0f : 0.2f; }

private:
    std::string title_;
    gfx::ImagePtr image_;
    Action action_;
    bool enabled_ = true;
    bool separator_ = false;
    int32_t tag_ = 0;
    std::weak_ptr<ui::Label> label_;
    std::weak_ptr<ui::ImageView> imageView_;
};
