/*
 * Renders a window to an image and walks its controller chains to the controller now showing and
 * the ones deciding the status bar.
 */
#include "base/WindowSnapshot.h"

#include "platform/sys/Log.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Screen.h"

gfx::ImagePtr jt_snapshot(ui::Window& window) {
    // Pending layout is applied first, so the image shows the current frames and not those of the
    // last layout pass.
    window.layoutIfNeeded();
    auto image = ui::renderToImage(window, ui::Screen::main().scale());
    if (!image) {
        sys::logf("error: cannot render the window: %s", image.error().description().c_str());
        return nullptr;
    }
    return *image;
}

ui::ViewControllerPtr currentViewController(const ui::Window& window) {
    ui::ViewControllerPtr current = window.rootViewController();
    // Stops at the first controller that presents nothing; a null root answers null.
    while (current && current->presentedViewController())
        current = current->presentedViewController();
    return current;
}

ui::ViewControllerPtr jt_viewControllerForStatusBarStyle(const ui::Window& window) {
    ui::ViewControllerPtr current = currentViewController(window);
    // Each hop asks the current controller for the child that speaks for it, and a controller
    // naming none is the answer.
    while (current && current->childViewControllerForStatusBarStyle())
        current = current->childViewControllerForStatusBarStyle();
    return current;
}

ui::ViewControllerPtr jt_viewControllerForStatusBarHidden(const ui::Window& window) {
    ui::ViewControllerPtr current = currentViewController(window);
    while (current && current->childViewControllerForStatusBarHidden())
        current = current->childViewControllerForStatusBarHidden();
    return current;
}
