#pragma once

// The main screen on a headless host, laid out for a device profile, in a
// navigation controller with its bar hidden, as the application shows it.

#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "base/DeviceData.h"
#include "base/PXData.h"
#include "base/ShareData.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brushlib/PXBrushesViewController.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace apptest {

class ToolBarScreenApp : public ui::ApplicationDelegate {
public:
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PXCanvasViewController> screen;
    bool didFinishLaunching(ui::Application&) override {
        window = ui::Window::create();
        DeviceData::Instance()->updateSafeArea();
        screen = std::make_shared<PXCanvasViewController>();
        auto navigation = ui::NavigationController::create(screen);
        navigation->setNavigationBarHidden(true, false);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return true;
    }
};

// A phone whose shorter side is 320 points.
inline ui::DeviceProfile smallPhone() {
    ui::DeviceProfile profile = ui::DeviceProfile::phone();
    profile.size = {320, 568};
    profile.safeAreaInsets = {20, 0, 0, 0};
    profile.scale = 2;
    return profile;
}

// Before a test launches the screen in this process: it starts on a fresh
// start-up painting, since a quiet moment saves what an earlier test
// painted and reopening it would hand this test that test's layers (or,
// caught mid-save, an alert saying it cannot be opened); and the launch
// prompts (the help pages on the first launch) stay away, since their own
// tests ask for them.
inline void startQuietly() {
    PXData::Instance()->setLastOpenDocumentName(std::nullopt);
    ShareData::Instance()->setIsLaunch(false);
}

class ToolBarScreenTest : public ::testing::Test {
protected:
    // Starts the application and lets the start-up painting's installation
    // (which ends in a brush choice) finish.
    void start(const ui::DeviceProfile& profile) {
        startQuietly();
        host = std::make_unique<host::HeadlessHost>(profile);
        app = std::make_shared<ToolBarScreenApp>();
        host->launch(app);
        host->runUntilIdle();
        screen = app->screen;
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(turnMainLoopUntil([this] { return isMainScreenReady(*screen); }, 30));
        host->advance(1);
        screen->view()->layoutIfNeeded();
    }
    void TearDown() override {
        // The assist button stands for the tool tapped last, in every later
        // test too; a start has the ruler.
        WDActiveState& state = WDActiveState::sharedInstance();
        if (assistToolTapped_ && !state.rulerTools().empty())
            state.setCurrentAssistTool(state.rulerTools().front());
        if (screen) screen->hidePopovers();
        screen.reset();
        app.reset();
        host.reset();
    }
    // A tap at the centre of a view, in screen points.
    void tapOn(const std::shared_ptr<ui::View>& view) {
        const gfx::Rect frame = view->convertRectToView(view->bounds(), nullptr);
        host->tap({frame.midX(), frame.midY()});
        host->advance(0.5);
    }
    // The brush list the popover shows, or none.
    std::shared_ptr<PXBrushesViewController> shownBrushList() const {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(
            screen->popoverController->contentViewController());
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<PXBrushesViewController>(navigation->viewControllers()[0]);
    }
    // Opens the assist chooser and taps the row of the tool of that brush
    // type, as a person picks it.
    void tapAssistToolRow(int32_t brushType) {
        screen->showRulers();
        host->advance(0.5);
        tapShownAssistToolRow(brushType);
    }
    // Taps the row of the tool of that brush type in the assist chooser
    // shown.
    void tapShownAssistToolRow(int32_t brushType) {
        ASSERT_TRUE(screen->popoverVisible());
        auto list = shownBrushList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(host->renderFrame().ok());
        const auto& brushes = list->brushes();
        int64_t row = -1;
        for (size_t i = 0; i < brushes.size(); ++i)
            if (brushes[i]->brushType() == brushType) row = int64_t(i);
        ASSERT_GE(row, 0);
        const auto& collection = list->brushesCollectionView();
        collection->scrollToItemAtIndexPath(
            ui::IndexPath::forItem(row), ui::CollectionViewScrollPositionCenteredVertically, false);
        ASSERT_TRUE(host->renderFrame().ok());
        auto cell = collection->cellForItemAtIndexPath(ui::IndexPath::forItem(row));
        ASSERT_NE(cell, nullptr);
        tapOn(cell);
        assistToolTapped_ = true;
        host->advance(1);
    }

    bool assistToolTapped_ = false;
    std::unique_ptr<host::HeadlessHost> host;
    std::shared_ptr<ToolBarScreenApp> app;
    std::shared_ptr<PXCanvasViewController> screen;
};

} // namespace apptest
