// A pen path edited in a real window under a virtual X server, with the
// mouse as a person uses it: with the layers panel closed, choosing the
// brush and dragging on the canvas say that the path holds the canvas and
// how to paint again, the tip showing whole beside the chooser the brush
// button opens, and that way gives the brush back. A program run of its
// own, since the window's GL context becomes the process's shared one.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "app/PXTabMenu.h"
#include "app/PXToolButton.h"
#include "app/tests/window/WindowTestSupport.h"
#include "brush/WDActiveState.h"
#include "canvas/WDPenTool.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "screens/PXIntroView.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void click(host::SDLHost& host, gfx::Point at) { windowtest::click(host, at); }

// Clicks at the centre of the view's bounds, carried into the window's coordinates by converting
// with a null target view, so the click lands on the view wherever it sits in the hierarchy.
void click(host::SDLHost& host, const ui::View& view) {
    click(host, view.convertRectToView(view.bounds(), nullptr).center());
}

// Truncates each figure to an int for the failure message: a rect at (12.7, 40.2), 300.9 wide and
// 48 high, reads "(12, 40) 300 x 48".
std::string describe(const gfx::Rect& r) {
    return "(" + std::to_string(int(r.minX())) + ", " + std::to_string(int(r.minY())) + ") " +
           std::to_string(int(r.width())) + " x " + std::to_string(int(r.height()));
}

// Holds only when `done` holds and no view is still animating, so the next click lands on views at
// their final place rather than partway through a slide or fade.
bool settled(host::SDLHost& host, const std::function<bool()>& done) {
    return windowtest::waitInWindow(
        host, [&] { return done() && !ui::View::hasRunningAnimations(); }, 20);
}

// The help pages the first path brings up, closed as a person closes them.
void closeHelp(host::SDLHost& host, PXCanvasViewController& controller) {
    // Asks every intro pager on the canvas to close, then waits until none is left among the
    // subviews; a pager still fading out would still count.
    for (const auto& view : controller.view()->subviews())
        if (auto pager = std::dynamic_pointer_cast<PXIntroView>(view)) pager->closeIntro();
    settled(host, [&] {
        for (const auto& view : controller.view()->subviews())
            if (std::dynamic_pointer_cast<PXIntroView>(view)) return false;
        return true;
    });
}

// Sums the nodes over every subpath of the active pen path, 0 when there is none; a drag that adds
// a node raises this count.
size_t nodeCount(const WDPainting& painting) {
    size_t count = 0;
    if (const auto path = painting.activePenPath())
        for (const auto& subpath : path->subpaths())
            count += subpath->nodes()->size();
    return count;
}

// Copies the active layer's pixels into a vector, so the bytes from before a drag can be compared
// with the bytes after it.
std::vector<uint8_t> layerBytes(const WDPainting& painting) {
    const auto bytes = painting.activeLayer()->imageData();
    return {bytes->begin(), bytes->end()};
}

TEST(PathEditingWindow, WithThePanelClosedTheScreenSaysThePathHoldsTheCanvas) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_window_path_editing)";
    // A home of its own for this run, removed at the end whatever the outcome.
    const fs::path home = windowtest::useFreshHome("path-editing");
    auto launched = windowtest::launchInWindow("path editing");
    ASSERT_TRUE(launched.ok()) << launched.error().description();
    host::SDLHost& host = *launched->host;
    const auto delegate = launched->delegate;

    // The exact text every later tip check compares with.
    const std::string holds = WDPenTool::pathEditingTip();
    // Set inside the ready callback and checked only after host.run() returns, once the window's
    // loop has ended.
    bool ready = false, pathAdded = false, closed = false, panelClosed = false;
    bool penKept = false, toldOnChoice = false, toldOnDrag = false, unpainted = false;
    bool chooserShown = false, tipBesideChooser = false;
    std::vector<double> tipHidden;
    std::string tipPlace;
    bool letGo = false, painted = false;
    std::string dragTip, dragState;
    windowtest::whenApplicationReady(delegate, [&](bool started) {
        ready = started;
        // Closing the host lets run() return, so ASSERT_TRUE(ready) reports the failed start.
        if (!ready) return host.close();
        auto& controller = *delegate->canvasViewController();
        const auto painting = controller.painting();
        auto& state = WDActiveState::sharedInstance();

        // Layers, Paths, "+".
        click(host, *controller.layerBtn);
        // The Paths tab lives in the layers panel, so the panel must be open and settled before
        // its menu is clicked.
        if (!settled(host, [&] { return controller.isLayersShow(); })) return host.close();
        // Tab 1 is Paths; settled waits for layerMenuType_ to become 1 before the rows are read.
        click(host, *controller.layerMenu->menus().at(1));
        settled(host, [&] { return controller.layerMenuType_ == 1; });
        // Lays out the rows now, so the cell for row 0 exists when it is asked for.
        controller.layerCollectionView->layoutIfNeeded();
        const auto addRow =
            controller.layerCollectionView->cellForItemAtIndexPath(ui::IndexPath::forItem(0));
        if (!addRow) return host.close();
        click(host, *addRow);
        pathAdded = settled(host, [&] { return painting->activePenPath() != nullptr; });
        closeHelp(host, controller);

        // Four nodes, then the first again: a closed subpath.
        for (const gfx::Point p : {gfx::Point{150, 450}, gfx::Point{350, 420}, gfx::Point{420, 600},
                                   gfx::Point{200, 640}}) {
            // The wait's condition never holds, so each node is followed by a fixed pause of 0.6
            // before the next click.
            click(host, p);
            windowtest::waitInWindow(
                host, [] { return false; }, 0.6);
        }
        // A click on the first node again closes the subpath; closed also needs the path still in
        // editing.
        click(host, {150, 450});
        closed = settled(host, [&] {
            const auto path = painting->activePenPath();
            return path && path->editingPath() && path->editingPath()->isClosed();
        });
        // layerBtn toggles the panel, so it is clicked only while the panel shows.
        if (controller.isLayersShow()) click(host, *controller.layerBtn);
        panelClosed = settled(host, [&] { return !controller.isLayersShow(); });

        // A press held still on a blank place.
        windowtest::pushMouse(host, SDL_MOUSEMOTION, {700, 550});
        windowtest::pushMouse(host, SDL_MOUSEBUTTONDOWN, {700, 550});
        windowtest::waitInWindow(
            host, [] { return false; }, 1.8);
        windowtest::pushMouse(host, SDL_MOUSEBUTTONUP, {700, 550});
        // Waits until the controller reports its interface shown again after the held press.
        settled(host, [&] { return controller.isInterfaceShow(); });

        // The brush on the tool bar: "Select Brush" opens over the left of
        // the screen, and the tip shows whole beside it.
        controller.showTip(std::string());
        click(host, *controller.brushTool);
        chooserShown = windowtest::waitInWindow(
            host,
            [&] {
                // All three must hold together: the pen path's tip is shown, a popover is visible,
                // and its content is in a window.
                return controller.lastTip() == holds && controller.popoverVisible() &&
                       controller.popoverController->contentViewController()->view()->window();
            },
            20);
        if (chooserShown) {
            // The chooser's fade in ends first.
            const double opened = sys::RunLoop::main().now();
            windowtest::waitInWindow(
                host, [&] { return sys::RunLoop::main().now() > opened + 0.25; }, 5);
            const auto chooser = controller.popoverController->popoverFrame();
            const auto& label = *controller.tipLabel;
            const gfx::Rect tip = label.convertRectToView(label.bounds(), nullptr);
            // The tip must miss the chooser's frame and lie wholly inside the canvas view, which
            // holds only when its intersection with the view's bounds is the tip itself.
            tipBesideChooser = chooser && !tip.intersects(*chooser) &&
                               tip.intersection(controller.view()->bounds()) == tip;
            tipPlace = "tip " + describe(tip) + ", chooser " + (chooser ? describe(*chooser) : "");
            const auto frame = host.drawFrameAndReadBack();
            // How dark the tip's grey makes the white page at its fade's
            // point; at least half of it shows where nothing covers it.
            const double darkening = 0.7 * label.presentedAlpha() * (255 - 51);
            if (frame.ok() && darkening > 20) {
                const gfx::Bitmap& bitmap = (*frame)->bitmap();
                // Pixels per point, e.g. a 2048-pixel frame over 1024 points of view gives 2.
                const double scale = bitmap.width() / controller.view()->bounds().width();
                // Samples at 10%, 50% and 90% of the tip's width, 10 points below its top edge,
                // and reads the first channel.
                for (const double across : {0.1, 0.5, 0.9}) {
                    const uint8_t* band =
                        bitmap.pixel(int((tip.minX() + tip.width() * across) * scale),
                                     int((tip.minY() + 10) * scale));
                    if (band[0] > 255 - darkening / 2) tipHidden.push_back(across);
                }
            }
        }
        toldOnChoice = settled(host, [&] { return controller.lastTip() == holds; });
        if (controller.popoverVisible()) controller.hidePopovers();
        // A condition that always holds leaves only the wait for animations to end.
        settled(host, [] { return true; });
        // Choosing the brush must leave the pen tool chosen while the path holds the canvas.
        penKept = state.isToolPen();

        // A drag across the canvas.
        const auto before = layerBytes(*painting);
        const size_t nodes = nodeCount(*painting);
        controller.showTip(std::string());
        // The same stroke is dragged again after the path is let go, so the two results can be
        // compared.
        windowtest::mouseDrag(host, {600, 420}, {900, 440}, 20);
        settled(host, [] { return true; });
        unpainted = layerBytes(*painting) == before;
        // Either outcome counts: the drag added a node to the path, or it gave the path's tip.
        toldOnDrag = nodeCount(*painting) > nodes || controller.lastTip() == holds;
        dragTip = controller.lastTip();
        {
            // Only gathered for the failure message of toldOnDrag.
            const auto path = painting->activePenPath();
            dragState = "nodes " + std::to_string(nodes) + " -> " +
                        std::to_string(nodeCount(*painting)) + ", editing " +
                        std::to_string(path && path->editingPath()) + ", selected " +
                        std::to_string(path && path->hasAnyPathsSelected()) + ", pen " +
                        std::to_string(state.isToolPen());
        }

        // The way the tip names: the path's row in Layers > Paths.
        click(host, *controller.layerBtn);
        settled(host, [&] { return controller.isLayersShow(); });
        controller.layerCollectionView->layoutIfNeeded();
        const auto pathRow =
            controller.layerCollectionView->cellForItemAtIndexPath(ui::IndexPath::forItem(1));
        if (pathRow) click(host, *pathRow);
        // A click on the path's row ends the pen tool, which is what lets the brush paint again.
        letGo = settled(host, [&] { return !state.isToolPen(); });
        if (controller.isLayersShow()) click(host, *controller.layerBtn);
        settled(host, [&] { return !controller.isLayersShow(); });
        windowtest::mouseDrag(host, {600, 420}, {900, 440}, 20);
        // The layer is compared with the bytes from before the first drag, which that drag left
        // unchanged.
        painted = windowtest::waitInWindow(
            host, [&] { return layerBytes(*painting) != before; }, 10);
        host.close();
    });
    EXPECT_EQ(host.run(), 0);
    ASSERT_TRUE(ready);
    ASSERT_TRUE(pathAdded) << "Layers, Paths, \"+\" made no path";
    ASSERT_TRUE(closed) << "the clicks did not draw a closed subpath";
    EXPECT_TRUE(panelClosed);
    EXPECT_TRUE(penKept) << "choosing the brush let the path go";
    EXPECT_TRUE(toldOnChoice) << "the brush showed chosen and nothing said the path holds";
    EXPECT_TRUE(chooserShown) << "the brush button opened no chooser";
    EXPECT_TRUE(tipBesideChooser) << "the chooser covers the tip: " << tipPlace;
    EXPECT_TRUE(tipHidden.empty())
        << "the window does not show the tip at " << tipHidden.size()
        << " of 3 places across it, the first at " << (tipHidden.empty() ? 0 : tipHidden.front());
    EXPECT_TRUE(unpainted) << "the pen painted";
    EXPECT_TRUE(toldOnDrag) << "the drag made neither paint nor node and nothing was said; said \""
                            << dragTip << "\"; " << dragState;
    EXPECT_TRUE(letGo) << "the path's row did not let the path go";
    EXPECT_TRUE(painted) << "the brush did not paint once the path was let go";
    // The error_code overload reports a failed removal instead of throwing after the checks.
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

} // namespace
