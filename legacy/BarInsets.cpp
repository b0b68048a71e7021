/*
 * Computes the insets a screen keeps clear of its navigation controller's bars. It returns zero
 * insets when the controller has no navigation controller.
 */
#include "legacy/BarInsets.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"

gfx::EdgeInsets barInsets(const ui::ViewController& controller) {
    gfx::EdgeInsets insets{};
    const auto nav = controller.navigationController();
    if (!nav) return insets;
    if (!nav->isNavigationBarHidden())
        insets.top = controller.safeAreaInsets().top + ui::NavigationBar::kHeight;
    if (!nav->isToolbarHidden()) insets.bottom = ui::Toolbar::kHeight;
    return insets;
}
