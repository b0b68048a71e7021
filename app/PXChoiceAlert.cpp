/*
 * Builds an alert whose title, optional message and button texts all pass through sys::localized.
 * Each given pair becomes a Default-style button, in the given order. A Cancel-style button with
 * no handler is always appended after them.
 */
#include "app/PXChoiceAlert.h"

#include "platform/sys/Localized.h"

std::shared_ptr<ui::AlertController>
makeChoices(const std::string& title, const std::optional<std::string>& message,
            const std::vector<std::pair<std::string, PXChoiceAction>>& actions) {
    auto alert = ui::AlertController::alertControllerWithTitle(
        sys::localized(title),
        message ? std::optional<std::string>(sys::localized(*message)) : std::nullopt);
    for (const auto& [name, action] : actions)
        alert->addAction(
            ui::AlertAction::actionWithTitle(sys::localized(name), ui::AlertActionStyle::Default,
                                             [action = action](ui::AlertAction&) { action(); }));
    alert->addAction(
        ui::AlertAction::actionWithTitle(sys::localized("Cancel"), ui::AlertActionStyle::Cancel));
    return alert;
}
