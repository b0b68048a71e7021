#pragma once

#include "platform/ui/AlertBox.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    // A button was tapped; the alert is still shown.
    virtual void alertViewClickedButtonAtIndex(AlertView&, int64_t /*index*/) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView&, int64_t /*index*/) {}
    // The alert has left the window.
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, int64_t /*index*/) {}
};

// A modal alert in a window of its own above the others: a title, a message,
// a cancel button (index 0) and the other buttons (1, 2, … in order). The
// window dims and takes every touch while the alert is up. An alert keeps
// itself alive while shown.
class AlertView : public AlertBox {
public:
    static constexpr double kDismissDuration = 0.2;

    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::optional<std::string> cancelButtonTitle,
              std::vector<std::string> otherButtonTitles);
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles) {
        return std::make_shared<AlertView>(std::move(title), std::move(message),
                                           std::move(delegate), std::move(cancelButtonTitle),
                                           std::move(otherButtonTitles));
    }

    [[nodiscard]] const std::string& title() const { return titleText_; }
    [[nodiscard]] const std::string& message() const { return messageText_; }
    [[nodiscard]] std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    [[nodiscard]] int64_t numberOfButtons() const { return int64_t(titles_.size()); }
    [[nodiscard]] std::string buttonTitleAtIndex(int64_t index) const;
    // -1 without a cancel button.
    [[nodiscard]] int64_t cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
    [[nodiscard]] int64_t firstOtherButtonIndex() const;
    int64_t addButtonWithTitle(std::string title);

    void show();
    [[nodiscard]] bool isVisible() const { return window_ != nullptr && !dismissing_; }
    // As if the button had been tapped, without the clicked call.
    void dismissWithClickedButtonIndex(int64_t index, bool animated);

private:
    void rebuild();
    void tapped(size_t index);

    std::string titleText_;
    std::string messageText_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> titles_;
    bool hasCancel_ = false;
    std::shared_ptr<Window> window_;
    std::weak_ptr<Window> previousKey_;
    std::shared_ptr<AlertView> keepAlive_;
    bool dismissing_ = false;
};

} // namespace ui
