// The main screen in a real window under a virtual X server, opened at the
// window's first size and then made as small as the window may be, as a
// person drags its corner: the brush chooser's group tabs answer clicks,
// and with the layers panel shown every button of the top row and of the
// tool bar stands clear of it, "…" and the colour well answering clicks.
// A program run of its own, since the window's GL context becomes the
// process's shared one.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "app/PXToolButton.h"
#include "app/tests/window/WindowTestSupport.h"
#include "base/WindowLimits.h"
#include "brushlib/PXMBrushViewController.h"
#include "platform/host/SDLHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "screens/PXColorViewController.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

gfx::Rect onScreen(const ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

// The first screen the popover shows, of the given kind, or none.
template <class Screen> std::shared_ptr<Screen> inPopover(PXCanvasViewController& controller) {
    const auto popover = controller.popoverController;
    const auto navigation =
        popover
            ? std::dynamic_pointer_cast<ui::NavigationController>(popover->contentViewController())
            : nullptr;
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<Screen>(navigation->viewControllers().front());
}

void click(host::SDLHost& host, const ui::View& view) {
    const gfx::Point at = onScreen(view).center();
    windowtest::click(host, at);
}

TEST(SmallestWindow, ChooserTabsAndTheButtonsBesideTheLayersPanelAnswerClicks) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_window_smallest)";
    const fs::path home = windowtest::useFreshHome("smallest");
    host::SDLHostOptions options;
    options.title = "smallest window";
    options.minimumSize = kMinimumWindowSize;
    auto made = host::SDLHost::create(options);
    ASSERT_TRUE(made.ok()) << made.error().description();
    host::SDLHost& host = **made;
    auto delegate = std::make_shared<AppDelegate>();
    host.launch(delegate);

    bool ready = false, resized = false, chooserShown = false, tabChosen = false;
    bool panelShown = false, moreOpened = false, paletteOpened = false;
    std::string tabBar, covered;
    windowtest::whenApplicationReady(delegate, [&](bool started) {
        ready = started;
        if (!ready) return host.close();
        auto& controller = *delegate->canvasViewController();
        // The window shrinks through the X server; its size comes back as
        // window events.
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), int(kMinimumWindowSize.width),
                          int(kMinimumWindowSize.height));
        resized = windowtest::waitInWindow(
            host, [&] { return controller.view()->bounds().size == kMinimumWindowSize; });
        if (!resized) return host.close();

        // The brush button, chosen already, opens the chooser.
        click(host, *controller.brushTool);
        std::shared_ptr<PXMBrushViewController> chooser;
        chooserShown = windowtest::waitInWindow(host, [&] {
            chooser = inPopover<PXMBrushViewController>(controller);
            return chooser && chooser->typeBtns().size() == 4 && !ui::View::hasRunningAnimations();
        });
        if (chooserShown) {
            const auto airs = chooser->typeBtns()[2];
            const gfx::Rect bar = onScreen(*airs->superview());
            const gfx::Rect shown = onScreen(*chooser->view());
            if (!shown.insetBy(-0.5, -0.5).contains(bar))
                tabBar = "the group bar at y " + std::to_string(bar.minY()) + " to " +
                         std::to_string(bar.maxY()) + " leaves the chooser, which ends at " +
                         std::to_string(shown.maxY());
            click(host, *airs);
            tabChosen = windowtest::waitInWindow(host, [&] { return airs->isSelected(); });
        }
        controller.hidePopovers();

        click(host, *controller.layerBtn);
        panelShown = windowtest::waitInWindow(
            host, [&] { return controller.isLayersShow() && !ui::View::hasRunningAnimations(); });
        if (!panelShown) return host.close();
        const gfx::Rect panel = onScreen(*controller.layersView);
        const std::vector<std::pair<ui::ViewPtr, const char*>> buttons = {
            {controller.undoBtn, "undo"},      {controller.redoBtn, "redo"},
            {controller.clearBtn, "clear"},    {controller.filterBtn, "filters"},
            {controller.layerBtn, "layers"},   {controller.moreBtn, "more"},
            {controller.brushTool, "brush"},   {controller.eraserTool, "eraser"},
            {controller.smudgeTool, "smudge"}, {controller.rulerTool, "assist tool"},
            {controller.shapeTool, "shape"},   {controller.colorBtn, "colour"}};
        for (const auto& [button, what] : buttons)
            if (onScreen(*button).maxX() > panel.minX() + 0.5) covered += std::string(what) + " ";

        click(host, *controller.moreBtn);
        moreOpened = windowtest::waitInWindow(
            host, [&] { return controller.moreMaskView && !controller.moreMaskView->isHidden(); });
        if (moreOpened) controller.more();
        click(host, *controller.colorBtn);
        paletteOpened = windowtest::waitInWindow(
            host, [&] { return inPopover<PXColorViewController>(controller) != nullptr; });
        controller.hidePopovers();
        host.close();
    });
    EXPECT_EQ(host.run(), 0);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(resized) << "the window did not take its smallest size";
    EXPECT_TRUE(chooserShown) << "a click on the brush button showed no brush chooser";
    EXPECT_EQ(tabBar, "");
    EXPECT_TRUE(tabChosen) << "a click on \"Airs\" did not choose it";
    EXPECT_TRUE(panelShown) << "a click on the layers button did not show the panel";
    EXPECT_EQ(covered, "") << "under the shown layers panel";
    EXPECT_TRUE(moreOpened) << "a click on \"…\" beside the layers panel did not open the menu";
    EXPECT_TRUE(paletteOpened) << "a click on the colour well beside the layers panel did not "
                                  "open the palette";
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

} // namespace
