#pragma once

#include "platform/gfx/Image.h"
#include "platform/ui/Forward.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

enum class BarButtonSystemItem {
    Done = 0,
    Cancel = 1,
    Add = 4,
    FlexibleSpace = 5,
    FixedSpace = 6,
    Action = 9,
    Organize = 10,
    Refresh = 13,
    Trash = 16,
};

// A button of a navigation bar or a toolbar: a title or an image with an
// action, a view of the caller's own, or space between the others. An
// image shows its shape in the bar's tint (paler while pressed, grey while
// disabled), whatever colours it was drawn in.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;
    using Ptr = std::shared_ptr<BarButtonItem>;

    static Ptr withTitle(std::string title, BarButtonItemStyle style, Action action);
    static Ptr withImage(gfx::ImagePtr image, BarButtonItemStyle style, Action action);
    // Done and Cancel have their localised titles (Done in the done style);
    // add, action, organize, refresh and trash show a glyph in the bar's
    // tint; the spaces have no view.
    static Ptr withSystemItem(BarButtonSystemItem item, Action action = {});
    static Ptr withCustomView(ViewPtr view);
    static Ptr flexibleSpace() { return withSystemItem(BarButtonSystemItem::FlexibleSpace); }
    static Ptr fixedSpace(double width);

    [[nodiscard]] const std::string& title() const { return title_; }
    void setTitle(std::string title);
    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    [[nodiscard]] BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    [[nodiscard]] int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    // A fixed width; 0 sizes the item to its content.
    [[nodiscard]] double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    [[nodiscard]] const ViewPtr& customView() const { return customView_; }
    [[nodiscard]] std::optional<BarButtonSystemItem> systemItem() const { return system_; }
    [[nodiscard]] bool isFlexibleSpace() const {
        return system_ == BarButtonSystemItem::FlexibleSpace;
    }
    [[nodiscard]] bool isSpace() const {
        return isFlexibleSpace() || system_ == BarButtonSystemItem::FixedSpace;
    }
    void setAction(Action action) { action_ = std::move(action); }

    // The view a bar shows: the custom view, or a button made on first use;
    // null for spaces.
    ViewPtr view();
    // The width the item takes in a bar.
    [[nodiscard]] double preferredWidth();
    // Runs the action, as a tap on the item does (not when disabled).
    void trigger();

private:
    BarButtonItem() = default;
    void updateButton();
    [[nodiscard]] bool showsSystemGlyph() const;

    std::string title_;
    gfx::ImagePtr image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    bool enabled_ = true;
    int64_t tag_ = 0;
    double width_ = 0;
    ViewPtr customView_;
    std::optional<BarButtonSystemItem> system_;
    Action action_;
    std::shared_ptr<Button> button_;
};

} // namespace ui
