// At the window's smallest size every screen lays out whole: the brush
// chooser shows its group tabs and every one can be reached, the brush
// sliders stand on screen, and the layers panel leaves its own toggle
// reachable. Checked on the pad layout, which the window runs as.

#include "app/tests/ToolBarScreenFixture.h"

#include "app/PXToolButton.h"
#include "base/WindowLimits.h"
#include "brushlib/PXMBrushViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopoverController.h"
#include "screens/PXSlider.h"

#include <string>

namespace apptest {
namespace {

ui::DeviceProfile sized(ui::DeviceProfile profile, gfx::Size size) {
    profile.size = size;
    return profile;
}

class MinimumWindowTest : public ToolBarScreenTest {
protected:
    // Where a view stands in the window, and whether a touch at its centre
    // reaches it.
    gfx::Rect onScreen(const ui::View& view) {
        return view.convertRectToView(view.bounds(), nullptr);
    }
    bool reachable(const std::shared_ptr<ui::View>& view) {
        const gfx::Point centre = onScreen(*view).center();
        for (const auto& window : ui::Application::shared().windows()) {
            if (window->isHidden()) continue;
            window->layoutIfNeeded();
        }
        const auto window = view->window();
        if (!window) return false;
        const auto hit = window->hitTest(window->convertPointFromView(centre, nullptr), nullptr);
        return hit && (hit == view || hit->isDescendantOfView(view.get()));
    }
    // What is not whole on the screen started at this size, or nothing.
    std::string brokenAt(const ui::DeviceProfile& profile) {
        start(profile);
        std::string broken;
        const gfx::Rect screenRect = screen->view()->window()->bounds();
        auto whole = [&](const ui::View& view, const char* what) {
            const gfx::Rect r = onScreen(view);
            if (!screenRect.insetBy(-0.5, -0.5).contains(r)) broken += std::string(what) + " cut; ";
        };
        whole(*screen->brushSizeSlider, "size slider");
        whole(*screen->brushAlphaSlider, "opacity slider");

        screen->showBrushes(screen->brushTool);
        host->advance(0.6);
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
            screen->popoverController
                ? screen->popoverController->contentViewController()
                : app->window->rootViewController()->presentedViewController());
        auto chooser = navigation && !navigation->viewControllers().empty()
                           ? std::dynamic_pointer_cast<PXMBrushViewController>(
                                 navigation->viewControllers().front())
                           : nullptr;
        if (!chooser || chooser->typeBtns().size() != 4) {
            broken += "no brush chooser with its group tabs; ";
        } else {
            for (const auto& tab : chooser->typeBtns()) {
                whole(*tab, "group tab");
                if (!reachable(tab)) broken += "group tab out of reach; ";
            }
        }
        screen->hidePopovers();
        host->advance(0.6);

        tapOn(screen->layerBtn);
        host->advance(0.6);
        whole(*screen->layerBtn, "layers toggle");
        if (!reachable(screen->layerBtn)) broken += "layers toggle covered; ";
        // Not even in part: the whole button stands clear of the panel.
        if (onScreen(*screen->layerBtn).maxX() > onScreen(*screen->layersView).minX() + 0.5)
            broken += "layers toggle partly under the panel; ";
        TearDown();
        return broken;
    }
};

TEST_F(MinimumWindowTest, EveryScreenIsWholeAtTheSmallestWindowAndAbove) {
    for (const gfx::Size size :
         {kMinimumWindowSize, gfx::Size{1024, kMinimumWindowSize.height}, gfx::Size{1024, 768},
          gfx::Size{kMinimumWindowSize.width, 900}, gfx::Size{kMinimumWindowSize.width, 1200},
          gfx::Size{900, 1000}, gfx::Size{1280, 900}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        EXPECT_EQ(brokenAt(sized(ui::DeviceProfile::pad(), size)), "");
    }
}

TEST_F(MinimumWindowTest, SmallerWindowsBreakTheChooserOrThePanels) {
    // The limit is not larger than it must be: a little lower or narrower,
    // and 640 x 480 where the faults were seen, break the window's layout.
    for (const gfx::Size size :
         {gfx::Size{640, 480}, gfx::Size{kMinimumWindowSize.width, kMinimumWindowSize.height - 20},
          gfx::Size{kMinimumWindowSize.width - 40, kMinimumWindowSize.height + 100}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        EXPECT_NE(brokenAt(sized(ui::DeviceProfile::pad(), size)), "");
    }
}

} // namespace
} // namespace apptest
