#pragma once

// Internal to the view toolkit: the box both kinds of alert show, with a
// title, a message and a row or column of buttons.

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Button;
class Label;

struct AlertButtonLook {
    std::string title;
    bool bold = false;
    bool destructive = false;
};

class AlertBox : public View {
public:
    static constexpr double kWidth = 270;
    static constexpr double kButtonHeight = 44;

    AlertBox();
    // Two buttons whose titles fit half the box sit side by side, the cancel
    // button (if any) on the left; otherwise they stack, the cancel button
    // last.
    void setContent(const std::string& title, const std::string& message,
                    std::vector<AlertButtonLook> buttons, std::optional<size_t> cancelIndex);
    // Sizes the box to its content and answers the size.
    gfx::Size fitContent();
    // Told the index of a tapped button.
    std::function<void(size_t)> buttonTapped;
    [[nodiscard]] const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    void layoutSubviews() override;

private:
    [[nodiscard]] std::vector<size_t> displayOrder();
    [[nodiscard]] double textHeight() const;
    [[nodiscard]] bool buttonsSideBySide();

    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> message_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::optional<size_t> cancel_;
};

// Centres a box in a view that dims what lies beneath and takes every touch.
ViewPtr makeAlertBackdrop(const gfx::Rect& frame);

} // namespace ui
