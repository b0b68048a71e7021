/*
 * Builds the look and closing behaviour shared by the brush choosers: the vertical brush-list
 * layout, the group buttons, the Cancel bar button and the chooser's root view. The Cancel
 * button's handler calls close, which pops the chooser from its navigation stack or dismisses it.
 * loadChooserView is meant to stand in for a chooser's own view loading: it sets the popover size
 * before the base view is made, then sizes and colours that view.
 */
#include "brushlib/BrushChooserLook.h"

#include "platform/sys/Localized.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace BrushChooserLook {

std::shared_ptr<ui::FlowLayout> brushListLayout(double rowWidth) {
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->setItemSize({rowWidth, kRowHeight});
    // Zero spacing between items works because each item is as wide as the row, so every line
    // holds one row.
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(1);
    layout->setScrollDirection(ui::ScrollDirection::Vertical);
    return layout;
}

std::shared_ptr<ui::Button> groupButton(const gfx::Rect& frame, const Group& group,
                                        std::function<void(ui::Button&)> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    // The tag carries the group's sub type, so the action can tell which group was tapped from the
    // button alone.
    button->setTag(group.subType);
    button->setTitle(sys::localized(group.title), ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    button->setTitleColour(kGroupTitle, ui::ControlStateNormal);
    button->setTitleColour(kGroupTitleSelected, ui::ControlStateSelected);
    button->addTarget(
        "clickBrushType",
        [action = std::move(action)](ui::Control& sender, const ui::Event*) {
            // The cast holds because this target is only ever added to this button.
            action(static_cast<ui::Button&>(sender));
        },
        ui::ControlEventTouchUpInside);
    return button;
}

void installCancelButton(ui::ViewController& chooser) {
    // A weak pointer keeps the bar button, which the chooser's navigation item holds, from keeping
    // the chooser alive. The chooser must already be owned by a shared pointer.
    std::weak_ptr<ui::ViewController> weakChooser = chooser.shared_from_this();
    chooser.navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
        "Cancel", ui::BarButtonItemStyle::Done, [weakChooser](ui::BarButtonItem&) {
            // If the chooser is already gone, the tap does nothing.
            if (auto owner = weakChooser.lock()) close(*owner);
        }));
}

void close(ui::ViewController& chooser) {
    const auto navigation = chooser.navigationController();
    // When the chooser is the stack's root, popping would not remove it, so it is dismissed
    // instead. The same happens with no navigation controller or an empty stack.
    if (navigation && !navigation->viewControllers().empty() &&
        navigation->viewControllers().front().get() != &chooser) {
        navigation->popViewControllerAnimated(false);
        return;
    }
    chooser.dismissViewControllerAnimated(false);
}

void loadChooserView(ui::ViewController& chooser, std::optional<gfx::Size> padContentSize) {
    const bool sized = isPad() && padContentSize;
    // This is set before the base view exists, so the popover size is already in place.
    if (sized) chooser.setPreferredContentSize(*padContentSize);
    // The base class's loadView is called directly, so a chooser's overriding loadView can call
    // this without recursing.
    chooser.ui::ViewController::loadView();
    const auto& root = chooser.view();
    if (sized)
        root->setFrame(
            {0, 0, padContentSize->width, padContentSize->height + kNavigationBarHeight});
    root->setBackgroundColour(kBackground);
}

bool isPad() { return ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

} // namespace BrushChooserLook
