// At the window's smallest size every screen lays out whole: the brush
// chooser shows its group tabs and every one can be reached, the brush
// sliders stand on screen, and the shown layers panel leaves every button of
// the top row and of the tool bar uncovered. Checked on the pad layout,
// which the window runs as, both for a window started at a size and for
// one started at the desktop window's first size and then made smaller.

#include "app/tests/ToolBarScreenFixture.h"

#include "app/PXToolButton.h"
#include "base/WindowLimits.h"
#include "brushlib/PXMBrushViewController.h"
#include "platform/host/SDLHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopoverController.h"
#include "screens/PXSlider.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace apptest {
namespace {

ui::DeviceProfile sized(ui::DeviceProfile profile, gfx::Size size) {
    profile.size = size;
    return profile;
}

// The size the desktop window opens at, before a person resizes it.
const gfx::Size kFirstWindowSize = host::SDLHostOptions{}.size;

class MinimumWindowTest : public ToolBarScreenTest {
protected:
    // Where a view stands in the window, and whether a touch at its centre
    // reaches it.
    gfx::Rect onScreen(const ui::View& view) {
        return view.convertRectToView(view.bounds(), nullptr);
    }
    // Lays out what a frame would before it is drawn.
    void layOut() {
        for (const auto& window : ui::Application::shared().windows())
            if (!window->isHidden()) window->layoutIfNeeded();
    }
    bool reachable(const std::shared_ptr<ui::View>& view) {
        const gfx::Point centre = onScreen(*view).center();
        layOut();
        const auto window = view->window();
        if (!window) return false;
        const auto hit = window->hitTest(window->convertPointFromView(centre, nullptr), nullptr);
        return hit && (hit == view || hit->isDescendantOfView(view.get()));
    }
    // What is not whole on the screen started at `size` (or started at
    // `startedAt` and then resized to `size`), or nothing.
    std::string brokenAt(const ui::DeviceProfile& profile, gfx::Size size,
                         std::optional<gfx::Size> startedAt = std::nullopt) {
        start(sized(profile, startedAt.value_or(size)));
        if (startedAt) {
            host->resize(size);
            host->advance(0.6);
        }
        std::string broken;
        const gfx::Rect screenRect = screen->view()->window()->bounds();
        auto whole = [&](const ui::View& view, const std::string& what) {
            const gfx::Rect r = onScreen(view);
            if (!screenRect.insetBy(-0.5, -0.5).contains(r)) broken += what + " cut; ";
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
        layOut();
        if (!chooser || chooser->typeBtns().size() != 4) {
            broken += "no brush chooser with its group tabs; ";
        } else {
            for (const auto& tab : chooser->typeBtns()) {
                const std::string name =
                    "group tab " + tab->titleForState(ui::ControlStateNormal).value_or("?");
                whole(*tab, name);
                // Its bar shows whole in the chooser, not cut by the
                // chooser's own edge.
                const auto root = chooser->view();
                if (!root->convertRectToView(root->bounds(), nullptr)
                         .insetBy(-0.5, -0.5)
                         .contains(onScreen(*tab->superview())))
                    broken += name + " cut by the chooser; ";
                if (!reachable(tab)) broken += name + " out of reach; ";
            }
        }
        screen->hidePopovers();
        host->advance(0.6);

        tapOn(screen->layerBtn);
        host->advance(0.6);
        if (!screen->isLayersShow()) broken += "the layers panel did not open; ";
        const gfx::Rect panel = onScreen(*screen->layersView);
        const std::vector<std::pair<ui::ViewPtr, const char*>> buttons = {
            {screen->undoBtn, "undo"},      {screen->redoBtn, "redo"},
            {screen->clearBtn, "clear"},    {screen->filterBtn, "filters"},
            {screen->layerBtn, "layers"},   {screen->moreBtn, "more"},
            {screen->brushTool, "brush"},   {screen->eraserTool, "eraser"},
            {screen->smudgeTool, "smudge"}, {screen->rulerTool, "assist tool"},
            {screen->shapeTool, "shape"},   {screen->colorBtn, "colour"}};
        for (const auto& [button, what] : buttons) {
            whole(*button, what);
            if (!reachable(button)) broken += std::string(what) + " covered; ";
            // Not even in part: the whole button stands clear of the panel.
            if (onScreen(*button).maxX() > panel.minX() + 0.5)
                broken += std::string(what) + " partly under the panel; ";
        }
        TearDown();
        return broken;
    }
};

const gfx::Size kWholeSizes[] = {kMinimumWindowSize,
                                 {1024, kMinimumWindowSize.height},
                                 {1024, 768},
                                 {kMinimumWindowSize.width, 900},
                                 {kMinimumWindowSize.width, 1200},
                                 {900, 1000},
                                 {1280, 900}};

TEST_F(MinimumWindowTest, EveryScreenIsWholeAtTheSmallestWindowAndAbove) {
    for (const gfx::Size size : kWholeSizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        EXPECT_EQ(brokenAt(ui::DeviceProfile::pad(), size), "");
    }
}

TEST_F(MinimumWindowTest, EveryScreenIsWholeAfterTheFirstWindowIsResized) {
    // The desktop window opens at its first size and is resized from there;
    // what was laid out for the first size must be whole at the new one.
    for (const gfx::Size size : kWholeSizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        EXPECT_EQ(brokenAt(ui::DeviceProfile::pad(), size, kFirstWindowSize), "");
    }
}

TEST_F(MinimumWindowTest, NarrowerWindowsBreakTheBars) {
    // The smallest width is not larger than it must be: the tool bar keeps
    // the size it was first laid out with, and a little narrower than the
    // limit it no longer fits beside the shown layers panel of a window that
    // opened at its first size. 640 x 480, where the faults were first seen,
    // breaks even when the window starts there.
    const gfx::Size narrower{kMinimumWindowSize.width - 20, kMinimumWindowSize.height};
    EXPECT_NE(brokenAt(ui::DeviceProfile::pad(), narrower, kFirstWindowSize), "");
    EXPECT_NE(brokenAt(ui::DeviceProfile::pad(), {640, 480}), "");
}

} // namespace
} // namespace apptest
