/*
 * Builds an alert as a view controller. Actions are collected with addAction before the view
 * loads, and loadView turns them into an AlertBox on a dimming backdrop, copying each action's
 * title, style and enabled flag into one button. A tapped index comes back through the box's
 * buttonTapped callback to tapped, which dismisses the controller and runs the action's handler
 * only once dismissal has completed.
 */
#include "platform/ui/AlertController.h"

#include "platform/ui/AlertBox.h"
#include "platform/ui/Button.h"

namespace ui {

std::shared_ptr<AlertAction> AlertAction::actionWithTitle(std::string title, AlertActionStyle style,
                                                          Handler handler) {
    // The constructor is private, so make_shared cannot reach it and the action is built with new.
    return std::shared_ptr<AlertAction>(
        new AlertAction(std::move(title), style, std::move(handler)));
}

AlertController::AlertController(std::optional<std::string> title,
                                 std::optional<std::string> message)
    : message_(std::move(message)) {
    if (title) setTitle(*title);
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(
    std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle) {
    return std::make_shared<AlertController>(std::move(title), std::move(message));
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
    // Null actions are dropped, so the indexes of actions_ stay in step with the box's buttons.
    if (!action) return;
    actions_.push_back(std::move(action));
}

void AlertController::loadView() {
    ViewPtr backdrop = makeAlertBackdrop(Screen::main().bounds());
    box_ = std::make_shared<AlertBox>();
    backdrop->addSubview(box_);
    setView(backdrop);
    std::vector<AlertButtonLook> looks;
    std::optional<size_t> cancel;
    for (size_t i = 0; i < actions_.size(); ++i) {
        const AlertActionStyle style = actions_[i]->style();
        looks.push_back({actions_[i]->title(), style == AlertActionStyle::Cancel,
                         style == AlertActionStyle::Destructive});
        // Every Cancel action is drawn bold, but only the first becomes the cancel index: styles
        // Default, Cancel, Cancel give cancel = 1.
        if (style == AlertActionStyle::Cancel && !cancel) cancel = i;
    }
    box_->setContent(title(), message_.value_or(std::string()), std::move(looks), cancel);
    // This relies on setContent building one button per look, in the same order; it must come
    // after setContent, which creates the buttons.
    for (size_t i = 0; i < actions_.size(); ++i)
        box_->buttons()[i]->setEnabled(actions_[i]->isEnabled());
    box_->fitContent();
    box_->buttonTapped = [this](size_t index) { tapped(index); };
}

void AlertController::viewWillLayoutSubviews() {
    if (box_) box_->setCenter(view()->bounds().center());
}

void AlertController::tapped(size_t index) {
    // chosen_ drops further taps while the dismissal runs, and out-of-range indexes are ignored.
    if (chosen_ || index >= actions_.size()) return;
    chosen_ = true;
    std::shared_ptr<AlertAction> action = actions_[index];
    // Holding self keeps the controller alive until the completion runs; shared_from_this needs
    // the controller to be owned by a shared_ptr.
    auto self = std::static_pointer_cast<AlertController>(shared_from_this());
    dismissViewControllerAnimated(true, [self, action] {
        // Cleared before the handler, so a presented-again alert takes taps again.
        self->chosen_ = false;
        if (const auto& handler = action->handler()) handler(*action);
    });
}

} // namespace ui
