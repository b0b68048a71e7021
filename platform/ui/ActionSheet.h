#pragma once

#include "platform/ui/PopoverController.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class ActionSheet;
class Button;
class Label;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    // A button was chosen (the cancel button also by a tap outside a
    // popover sheet); the sheet is still shown.
    virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int64_t /*index*/) {}
    // The sheet has gone.
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, int64_t /*index*/) {}
};

enum class ActionSheetStyle { Default = 0, BlackTranslucent = 2 };

// A list of choices. On a phone it rises from the bottom of the screen over
// a dimmed window, the cancel button last and apart; on a tablet it is a
// popover without the cancel button, which a tap outside chooses. Buttons
// are numbered in the order they were added; a destructive button is drawn
// red. The sheet keeps itself alive while shown.
class ActionSheet : public View, public PopoverControllerDelegate {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kPopoverWidth = 272;
    static constexpr double kRiseDuration = 0.3;

    // The destructive button (if any) gets index 0, the other buttons the
    // following ones, the cancel button (if any) the last.
    ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
                std::optional<std::string> cancelButtonTitle,
                std::optional<std::string> destructiveButtonTitle,
                std::vector<std::string> otherButtonTitles);
    static std::shared_ptr<ActionSheet> create(std::optional<std::string> title = std::nullopt,
                                               std::weak_ptr<ActionSheetDelegate> delegate = {},
                                               std::optional<std::string> cancelButtonTitle = {},
                                               std::optional<std::string> destructiveTitle = {},
                                               std::vector<std::string> otherButtonTitles = {});

    [[nodiscard]] const std::optional<std::string>& title() const { return title_; }
    [[nodiscard]] std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    [[nodiscard]] ActionSheetStyle actionSheetStyle() const { return style_; }
    void setActionSheetStyle(ActionSheetStyle style) { style_ = style; }

    int64_t addButtonWithTitle(std::string title);
    [[nodiscard]] int64_t numberOfButtons() const { return int64_t(titles_.size()); }
    [[nodiscard]] std::string buttonTitleAtIndex(int64_t index) const;
    // -1 when there is none.
    [[nodiscard]] int64_t cancelButtonIndex() const { return cancel_; }
    void setCancelButtonIndex(int64_t index) { cancel_ = index; }
    [[nodiscard]] int64_t destructiveButtonIndex() const { return destructive_; }
    void setDestructiveButtonIndex(int64_t index) { destructive_ = index; }
    [[nodiscard]] int64_t firstOtherButtonIndex() const;

    // A phone shows the sheet at the bottom of the screen whatever the view;
    // a tablet in a popover pointing at the view's middle, or at the
    // rectangle of the view.
    void showInView(const ViewPtr& view);
    void showFromRect(const gfx::Rect& rect, const ViewPtr& view, bool animated);
    [[nodiscard]] bool isVisible() const { return shown_ && !dismissing_; }
    // As if the button had been chosen, without the clicked call.
    void dismissWithClickedButtonIndex(int64_t index, bool animated);

    // The buttons shown, each tagged with its index (the cancel button is
    // not shown in a popover).
    [[nodiscard]] const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    [[nodiscard]] const std::shared_ptr<PopoverController>& popover() const { return popover_; }

    void layoutSubviews() override;
    bool popoverControllerShouldDismissPopover(PopoverController& popover) override;

private:
    void build(bool inPopover);
    [[nodiscard]] double contentHeight() const;
    void tapped(int64_t index);
    void finish(int64_t index);

    std::optional<std::string> title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::vector<std::string> titles_;
    int64_t cancel_ = -1;
    int64_t destructive_ = -1;
    ActionSheetStyle style_ = ActionSheetStyle::Default;

    bool shown_ = false;
    bool dismissing_ = false;
    bool inPopover_ = false;
    // The index the sheet goes away with.
    int64_t leavingIndex_ = -1;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<Window> window_;
    std::weak_ptr<Window> previousKey_;
    std::shared_ptr<PopoverController> popover_;
    std::shared_ptr<ActionSheet> keepAlive_;
};

} // namespace ui
