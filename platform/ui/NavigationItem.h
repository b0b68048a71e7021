#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Forward.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// What a navigation bar shows while its controller is on top: a title (the
// controller's own when none is set), or a title view, and buttons at each
// side. The back button appears when there is a controller to go back to,
// no left button, and it is not hidden.
class NavigationItem {
public:
    [[nodiscard]] const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    // A line of text shown above the title, in a taller bar.
    [[nodiscard]] const std::optional<std::string>& prompt() const { return prompt_; }
    void setPrompt(std::optional<std::string> prompt);
    [[nodiscard]] const ViewPtr& titleView() const { return titleView_; }
    void setTitleView(ViewPtr view);

    [[nodiscard]] const std::vector<BarButtonItem::Ptr>& leftBarButtonItems() const {
        return left_;
    }
    void setLeftBarButtonItems(std::vector<BarButtonItem::Ptr> items);
    void setLeftBarButtonItem(BarButtonItem::Ptr item);
    [[nodiscard]] BarButtonItem::Ptr leftBarButtonItem() const {
        return left_.empty() ? nullptr : left_.front();
    }
    [[nodiscard]] const std::vector<BarButtonItem::Ptr>& rightBarButtonItems() const {
        return right_;
    }
    // Listed from the right edge inwards.
    void setRightBarButtonItems(std::vector<BarButtonItem::Ptr> items);
    void setRightBarButtonItem(BarButtonItem::Ptr item);
    [[nodiscard]] BarButtonItem::Ptr rightBarButtonItem() const {
        return right_.empty() ? nullptr : right_.front();
    }
    [[nodiscard]] bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool hides);

    // Heard by the bar that shows the item.
    std::function<void()> changed;

private:
    void notify() const {
        if (auto handler = changed) handler();
    }

    std::optional<std::string> title_;
    std::optional<std::string> prompt_;
    ViewPtr titleView_;
    std::vector<BarButtonItem::Ptr> left_;
    std::vector<BarButtonItem::Ptr> right_;
    bool hidesBack_ = false;
};

} // namespace ui
