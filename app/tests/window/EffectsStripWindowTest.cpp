// The main screen in a real window under a virtual X server, driven by
// mouse events that go through the window host's event translation as a
// person's would: a click on an effect of the strip opens its panel, and a
// drag scrolls the strip. A program of its own, since the window's GL
// context becomes the process's shared one.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "app/tests/window/WindowTestSupport.h"
#include "effects/PXFilterAdjustView.h"
#include "platform/host/SDLHost.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using windowtest::mouseDrag;

TEST(AppWindow, AClickedEffectOpensItsPanelAndADragScrollsTheStrip) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_window_effects)";
    const fs::path home = windowtest::useFreshHome("effects");
    auto launched = windowtest::launchInWindow("effects");
    ASSERT_TRUE(launched.ok()) << launched.error().description();
    host::SDLHost& host = *launched->host;
    const auto delegate = launched->delegate;

    bool ready = false, stripShown = false, panelOpened = false, ran = false;
    double offsetBefore = -1, offsetAfter = -1;
    windowtest::whenApplicationReady(delegate, [&](bool started) {
        ready = started;
        if (ready) {
            auto& controller = *delegate->canvasViewController();
            controller.clickFilterBtn();
            turnMainLoopUntil([] { return false; }, 1);
            const auto strip = controller.filterCollectionView;
            stripShown = strip != nullptr;
            const auto cell = strip ? strip->cellForItemAtIndexPath({0, 1}) : nullptr;
            if (cell) {
                // The second tile, clicked where a person would.
                const gfx::Point at = cell->convertRectToView(cell->bounds(), nullptr).center();
                windowtest::click(host, at);
                ran = turnMainLoopUntil(
                    [&] { return controller.currentFilterProcessHandle != nullptr; }, 30);
                panelOpened = turnMainLoopUntil(
                    [&] {
                        return controller.filterAdjustView &&
                               !controller.filterAdjustView->isHidden();
                    },
                    30);
                // A drag to the left across the strip shows later tiles.
                offsetBefore = strip->contentOffset().x;
                const gfx::Rect shown = strip->convertRectToView(strip->bounds(), nullptr);
                mouseDrag(host, {shown.maxX() - 60, shown.midY()},
                          {shown.minX() + 200, shown.midY()}, 20);
                turnMainLoopUntil([] { return false; }, 1.5);
                offsetAfter = strip->contentOffset().x;
            }
        }
        host.close();
    });
    EXPECT_EQ(host.run(), 0);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(stripShown);
    EXPECT_TRUE(ran) << "the click ran no effect";
    EXPECT_TRUE(panelOpened) << "the effect's panel did not open";
    EXPECT_GT(offsetAfter, offsetBefore + 100) << "the drag did not scroll the strip";
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

} // namespace
