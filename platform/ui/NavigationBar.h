#pragma once

#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class Label;
class Button;

// The strip across the top of a navigation controller: the top item's
// title in the middle, its buttons at the sides, and a back button when
// there is somewhere to go back to.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;
    // The extra height of a bar whose item has a prompt.
    static constexpr double kPromptHeight = 30;
    // How long a bar takes to show or hide, and what fades with it.
    static constexpr double kHideShowDuration = 0.2;

    explicit NavigationBar(const gfx::Rect& frame = {});
    [[nodiscard]] bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    [[nodiscard]] const std::optional<Colour>& barTintColour() const { return tint_; }
    void setBarTintColour(std::optional<Colour> colour);

    // Shows an item; the back title (when set) makes a back button unless
    // the item has a left button or hides it.
    void showItem(NavigationItem* item, const std::string& fallbackTitle,
                  std::optional<std::string> backTitle);
    // Called when the back button is tapped.
    std::function<void()> backAction;

    [[nodiscard]] const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    [[nodiscard]] const std::shared_ptr<Label>& promptLabel() const { return promptLabel_; }
    [[nodiscard]] const std::shared_ptr<Button>& backButton() const { return backButton_; }
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void rebuild();

    bool translucent_ = true;
    std::optional<Colour> tint_;
    NavigationItem* item_ = nullptr;
    std::string fallbackTitle_;
    std::optional<std::string> backTitle_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> promptLabel_;
    std::shared_ptr<Button> backButton_;
    std::vector<ViewPtr> itemViews_;
};

} // namespace ui
