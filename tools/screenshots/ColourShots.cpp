/*
 * Builds the colour tools' screenshot scenes by driving the running app through a headless host:
 * each setup taps or creates a view, advances time so it can appear, then reports whether the
 * wanted view is really there. openPicker goes through openPalette first and then asks the palette
 * to add a colour, which is what opens the picker. Both find the palette through shownPalette,
 * which looks in the canvas screen's popover and otherwise in whatever the window's root has
 * presented. The compact picker skips the app's buttons and is placed straight on the window.
 * colourShots pairs each setup with a file name and a device profile.
 */
#include "tools/screenshots/ColourShots.h"

#include "app/AppDelegate.h"
#include "app/PXCanvasViewController.h"
#include "base/WDColor.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"
#include "screens/PXColorPicker.h"
#include "screens/PXColorPickerViewController.h"
#include "screens/PXColorViewController.h"

namespace {

// The palette the colour button opened: in the popover on a pad, presented
// on a phone.
std::shared_ptr<PXColorViewController> shownPalette(AppDelegate& delegate) {
    auto& screen = *delegate.canvasViewController();
    std::shared_ptr<ui::ViewController> shown;
    // A popover on the canvas screen wins; the root's presented controller is consulted only when
    // there is none.
    if (screen.popoverController)
        shown = screen.popoverController->contentViewController();
    else if (auto root = delegate.window()->rootViewController())
        shown = root->presentedViewController();
    // The palette must be the first controller of a navigation stack; any other shape, or an empty
    // stack, gives null, which every caller treats as failure.
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown);
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<PXColorViewController>(navigation->viewControllers()[0]);
}

bool openPalette(AppDelegate& delegate, host::HeadlessHost& host) {
    const auto& button = delegate.canvasViewController()->colorBtn;
    if (!button) return false;
    // The button's centre is converted to window coordinates (null target view), the space the
    // host taps in.
    host.tap(button->convertPointToView(button->bounds().center(), nullptr));
    host.advance(1);
    return shownPalette(delegate) != nullptr;
}

bool openPicker(AppDelegate& delegate, host::HeadlessHost& host) {
    if (!openPalette(delegate, host)) return false;
    auto palette = shownPalette(delegate);
    // The add handler is called directly rather than tapped; success needs both a picker and that
    // picker visible.
    palette->pxColorsViewDidAdd();
    host.advance(1);
    return palette->openedPicker() && palette->openedPicker()->isVisible();
}

// The gradient tool's picker, shown on its own over the middle of the screen.
bool showCompactPicker(AppDelegate& delegate, host::HeadlessHost& host) {
    const auto& window = delegate.window();
    // A standalone 200 by 200 picker, centred on the window and given a shadow so it stands off
    // the canvas; success means only that its colour square was built.
    auto picker = PXColorPicker::create({0, 0, 200, 200});
    picker->setCenter(window->bounds().center());
    picker->setShadowOpacity(0.3);
    picker->setShadowRadius(6);
    picker->setColor(WDColor::colorWithHue(0.58, 0.7, 0.85, 1));
    window->addSubview(picker);
    host.advance(1);
    return picker->colorSquare() != nullptr;
}

ui::DeviceProfile landscapePhone() {
    ui::DeviceProfile profile = ui::DeviceProfile::phone();
    // Width 812 and height 375 lay the phone on its side, matching the landscape orientation set
    // below.
    profile.size = {812, 375};
    profile.safeAreaInsets = {0, 44, 21, 44};
    profile.orientation = ui::InterfaceOrientation::LandscapeLeft;
    return profile;
}

} // namespace

std::vector<Shot> colourShots() {
    return {
        {"palette-pad.png", ui::DeviceProfile::pad(), openPalette, false},
        {"palette-phone.png", ui::DeviceProfile::phone(), openPalette, false},
        {"picker-pad.png", ui::DeviceProfile::pad(), openPicker, false},
        {"picker-phone-landscape.png", landscapePhone(), openPicker, false},
        {"compact-picker-pad.png", ui::DeviceProfile::pad(), showCompactPicker, false},
    };
}
