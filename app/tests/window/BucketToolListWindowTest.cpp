// The assist button in a real window under a virtual X server, clicked as a
// person clicks: with the bucket in use, picked again from the list, a
// click on the button, on its dots, opens the tool list again, and the next
// click, on a row of the list, picks that row instead of filling the
// painting. A program of its own,
// since the window's GL context becomes the process's shared one.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "app/PXMoreDotsView.h"
#include "app/PXToolButton.h"
#include "app/tests/window/WindowTestSupport.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brushlib/PXBrushesViewController.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/host/SDLHost.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kBucket = 2002;

void click(host::SDLHost& host, gfx::Point at) { windowtest::click(host, at); }

gfx::Point centreOnScreen(const ui::View& view) {
    return view.convertRectToView(view.bounds(), nullptr).center();
}

std::shared_ptr<PXBrushesViewController> shownToolList(const PXCanvasViewController& controller) {
    if (!controller.popoverController) return nullptr;
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
        controller.popoverController->contentViewController());
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<PXBrushesViewController>(navigation->viewControllers()[0]);
}

// Where the row of the tool of that brush type shows in the open list,
// brought into view first.
std::optional<gfx::Point> rowOnScreen(host::SDLHost& host, const PXBrushesViewController& list,
                                      int32_t brushType) {
    const auto& brushes = list.brushes();
    for (size_t row = 0; row < brushes.size(); ++row) {
        if (brushes[row]->brushType() != brushType) continue;
        const auto& rows = list.brushesCollectionView();
        rows->scrollToItemAtIndexPath(ui::IndexPath::forItem(int64_t(row)),
                                      ui::CollectionViewScrollPositionCenteredVertically, false);
        windowtest::waitInWindow(
            host, [] { return !ui::View::hasRunningAnimations(); }, 5);
        const auto cell = rows->cellForItemAtIndexPath(ui::IndexPath::forItem(int64_t(row)));
        if (cell) return centreOnScreen(*cell);
    }
    return std::nullopt;
}

TEST(BucketToolListWindow, WithTheBucketInUseItsButtonOpensTheListAndARowClickFillsNothing) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_window_bucket_list)";
    const fs::path home = windowtest::useFreshHome("bucket-list");
    auto launched = windowtest::launchInWindow("bucket list");
    ASSERT_TRUE(launched.ok()) << launched.error().description();
    host::SDLHost& host = *launched->host;
    const auto delegate = launched->delegate;

    bool ready = false, listOpened = false, bucketChosen = false, buttonOn = false;
    bool listAgain = false, listClosed = false, unchanged = false;
    windowtest::whenApplicationReady(delegate, [&](bool started) {
        ready = started;
        if (!ready) return host.close();
        auto& controller = *delegate->canvasViewController();
        WDActiveState& state = WDActiveState::sharedInstance();
        const auto tool = controller.rulerTool;
        // The first click takes the tool the button stands for, the next
        // opens the list.
        for (int clicks = 0; clicks < 2 && !shownToolList(controller); ++clicks) {
            click(host, centreOnScreen(*tool));
            windowtest::waitInWindow(
                host, [] { return !ui::View::hasRunningAnimations(); }, 5);
        }
        auto list = shownToolList(controller);
        listOpened = list != nullptr;
        if (!list) return host.close();
        // The bucket's row, and once the bucket is in use, the list opened
        // from its button and the bucket's row again.
        std::optional<gfx::Point> bucketRow;
        for (int picks = 0; picks < 2; ++picks) {
            if (picks > 0) {
                click(host, centreOnScreen(*tool));
                windowtest::waitInWindow(
                    host, [&] { return shownToolList(controller) != nullptr; }, 5);
                list = shownToolList(controller);
                if (!list) return host.close();
            }
            bucketRow = rowOnScreen(host, *list, kBucket);
            if (!bucketRow) return host.close();
            click(host, *bucketRow);
            bucketChosen = windowtest::waitInWindow(
                host,
                [&] {
                    return !controller.popoverVisible() && state.brush() &&
                           state.brush()->brushType() == kBucket &&
                           !ui::View::hasRunningAnimations();
                },
                10);
            if (!bucketChosen) return host.close();
        }
        buttonOn = tool->isSelected() && tool->dotsView()->selected();

        const auto layer = controller.painting()->activeLayer();
        const auto before = layer->imageData();
        // On the dots above the button's picture.
        click(host, centreOnScreen(*tool->dotsView()));
        listAgain = windowtest::waitInWindow(
            host, [&] { return shownToolList(controller) && !ui::View::hasRunningAnimations(); },
            5);
        // Where the bucket's row stood: a row of the list when it is open,
        // the painting when it is not.
        click(host, *bucketRow);
        listClosed = windowtest::waitInWindow(
            host, [&] { return !controller.popoverVisible() && !ui::View::hasRunningAnimations(); },
            5);
        turnMainLoopUntil([] { return false; }, 0.5);
        const auto after = layer->imageData();
        unchanged = before && after && *before == *after;
        host.close();
    });
    EXPECT_EQ(host.run(), 0);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(listOpened) << "the assist button's clicks opened no tool list";
    EXPECT_TRUE(bucketChosen) << "a click on the bucket's row did not choose it";
    EXPECT_TRUE(buttonOn) << "with the bucket in use its button and dots are off";
    EXPECT_TRUE(listAgain) << "a click on the button's dots did not open the tool list";
    EXPECT_TRUE(listClosed);
    EXPECT_TRUE(unchanged) << "a click meant for a row of the list filled the painting";
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

} // namespace
