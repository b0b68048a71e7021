/*
 * Setters for a navigation item's contents: each stores its new value and then calls notify, which
 * runs the `changed` handler so that whatever shows the item can redraw. The single-button setters
 * go through the list setters, so they also notify exactly once.
 */
#include "platform/ui/NavigationItem.h"

namespace ui {

void NavigationItem::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    notify();
}

void NavigationItem::setPrompt(std::optional<std::string> prompt) {
    prompt_ = std::move(prompt);
    notify();
}

void NavigationItem::setTitleView(ViewPtr view) {
    titleView_ = std::move(view);
    notify();
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItem::Ptr> items) {
    left_ = std::move(items);
    notify();
}

// A null item clears that side, rather than storing a one-element list that holds null.
void NavigationItem::setLeftBarButtonItem(BarButtonItem::Ptr item) {
    setLeftBarButtonItems(item ? std::vector<BarButtonItem::Ptr>{std::move(item)}
                               : std::vector<BarButtonItem::Ptr>{});
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItem::Ptr> items) {
    right_ = std::move(items);
    notify();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem::Ptr item) {
    setRightBarButtonItems(item ? std::vector<BarButtonItem::Ptr>{std::move(item)}
                                : std::vector<BarButtonItem::Ptr>{});
}

void NavigationItem::setHidesBackButton(bool hides) {
    hidesBack_ = hides;
    notify();
}

} // namespace ui
