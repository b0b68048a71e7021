#pragma once

// The pop-up menu of the older screens, shown in a popover: text rows with
// optional icons and thin separators. The finger slides over the rows and
// the row under it is highlighted; lifting it over an enabled row sends
// that row's action. Every touch that ends closes the menu.

#include "legacy/widgets/WDMenuItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/PopoverController.h"

#include <memory>
#include <vector>

class WDMenu : public ui::Control {
public:
    using Items = std::vector<std::shared_ptr<WDMenuItem>>;
    static constexpr double kRowHeight = 40;
    static constexpr double kSeparatorHeight = 5;
    static constexpr double kMinimumWidth = 160;
    static constexpr ui::Colour kHighlight{193 / 255.0, 220 / 255.0, 1, 1};
    static constexpr ui::Colour kText{0, 118 / 255.0, 1, 1};

    // Sized to its items at the origin; the rows are made by create.
    explicit WDMenu(const Items& items);
    static std::shared_ptr<WDMenu> create(const Items& items);

    [[nodiscard]] const Items& items() const { return items_; }
    // Builds the rows; meant to run once, from create.
    void setItems(const Items& items);
    [[nodiscard]] int32_t indexOfSelectedItem() const { return indexOfSelectedItem_; }
    void setIndexOfSelectedItem(int32_t index);
    [[nodiscard]] const std::vector<gfx::Rect>& rowRects() const { return rects_; }

    [[nodiscard]] std::shared_ptr<ui::PopoverController> popover() const { return popover_.lock(); }
    void setPopover(const std::shared_ptr<ui::PopoverController>& popover) { popover_ = popover; }
    [[nodiscard]] std::shared_ptr<ui::PopoverControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<ui::PopoverControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    [[nodiscard]] bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    [[nodiscard]] gfx::Point origin() const { return origin_; }
    void setOrigin(gfx::Point origin) { origin_ = origin; }

    // Clears the highlight, closes the popover and tells the delegate.
    void dismiss();

    bool beginTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    void endTrackingWithTouch(const ui::Touch* touch, const ui::Event* event) override;
    void cancelTrackingWithEvent(const ui::Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

    // The menu's size for the items.
    [[nodiscard]] static gfx::Size sizeForItems(const Items& items);

private:
    void track(gfx::Point point);

    Items items_;
    int32_t indexOfSelectedItem_ = -1;
    std::vector<gfx::Rect> rects_;
    std::weak_ptr<ui::PopoverController> popover_;
    std::weak_ptr<ui::PopoverControllerDelegate> delegate_;
    bool visible_ = false;
    gfx::Point origin_;
};
