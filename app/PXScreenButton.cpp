/*
 * Builds a custom button with the given frame, tag and bundle picture for the normal state.
 * Touch-up-inside reaches the action through a weak reference to the screen, so the button does
 * not keep the screen alive.
 */
#include "app/PXScreenButton.h"

#include "base/BundleImage.h"

std::shared_ptr<ui::Button> screenButton(const std::weak_ptr<PXCanvasViewController>& screen,
                                         const gfx::Rect& frame, const char* image,
                                         PXScreenButtonAction action, int64_t tag) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTag(tag);
    button->setImage(bundleImageNamed(image), ui::ControlStateNormal);
    button->addTarget(
        "screen",
        [screen, action = std::move(action)](ui::Control& sender, const ui::Event*) {
            auto owner = screen.lock();
            auto* pressed = dynamic_cast<ui::Button*>(&sender);
            // Nothing happens when the screen is gone, the sender is not a button or the action is
            // empty.
            if (owner && pressed && action) action(*owner, *pressed);
        },
        ui::ControlEventTouchUpInside);
    return button;
}
