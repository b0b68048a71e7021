#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class AlertBox;

enum class AlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };

// One button of an alert controller; its handler runs after the alert has
// been dismissed.
class AlertAction {
public:
    using Handler = std::function<void(AlertAction&)>;
    static std::shared_ptr<AlertAction> actionWithTitle(std::string title, AlertActionStyle style,
                                                        Handler handler = {});
    [[nodiscard]] const std::string& title() const { return title_; }
    [[nodiscard]] AlertActionStyle style() const { return style_; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] const Handler& handler() const { return handler_; }

private:
    AlertAction(std::string title, AlertActionStyle style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    std::string title_;
    AlertActionStyle style_;
    bool enabled_ = true;
    Handler handler_;
};

// Only the alert style is built: action sheets are not used by these screens.
enum class AlertControllerStyle { Alert = 1 };

// An alert presented like any controller, over its presenter: a title, a
// message and one button per action. A tap dismisses it, then runs the
// action's handler.
class AlertController : public ViewController {
public:
    AlertController(std::optional<std::string> title, std::optional<std::string> message);
    static std::shared_ptr<AlertController>
    alertControllerWithTitle(std::optional<std::string> title, std::optional<std::string> message,
                             AlertControllerStyle style = AlertControllerStyle::Alert);

    [[nodiscard]] const std::optional<std::string>& message() const { return message_; }
    [[nodiscard]] AlertControllerStyle preferredStyle() const {
        return AlertControllerStyle::Alert;
    }
    void addAction(std::shared_ptr<AlertAction> action);
    [[nodiscard]] const std::vector<std::shared_ptr<AlertAction>>& actions() const {
        return actions_;
    }
    // The box shown (once the view is loaded).
    [[nodiscard]] const std::shared_ptr<AlertBox>& box() const { return box_; }

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    void tapped(size_t index);

    std::optional<std::string> message_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::shared_ptr<AlertBox> box_;
    bool chosen_ = false;
};

} // namespace ui
