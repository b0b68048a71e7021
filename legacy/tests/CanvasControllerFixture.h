#pragma once

// The older painting screen on a headless host, pushed on a navigation
// controller over a library painting as the painting browser opens it.

#include "app/ApplicationRun.h"
#include "brush/WDActiveState.h"
#include "canvas/WDCanvas.h"
#include "document/ChangeDocument.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "legacy/PaintingHistoryFile.h"
#include "legacy/WDCanvasController.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace legacytest {

class BrowserStandIn : public ui::ApplicationDelegate {
public:
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    bool didFinishLaunching(ui::Application&) override {
        window = ui::Window::create();
        navigation = ui::NavigationController::create(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return true;
    }
};

inline ui::DeviceProfile phoneProfile() {
    ui::DeviceProfile phone = ui::DeviceProfile::phone();
    phone.size = {320, 480};
    phone.safeAreaInsets = {};
    return phone;
}

inline ui::DeviceProfile padProfile() {
    ui::DeviceProfile pad = ui::DeviceProfile::pad();
    pad.safeAreaInsets = {};
    return pad;
}

class CanvasControllerTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (screen) screen->hidePopovers();
        // The document closes (and saves) before the next test replaces its
        // painting.
        if (screen && screen->document()) {
            bool closed = false;
            screen->document()->closeWithCompletionHandler([&](bool) { closed = true; });
            EXPECT_TRUE(turnMainLoopUntil([&] { return closed; }, 30));
        }
        if (host) host->advance(1);
        screen.reset();
        app.reset();
        host.reset();
    }

    void startHost(const ui::DeviceProfile& profile) {
        host = std::make_unique<host::HeadlessHost>(profile);
        app = std::make_shared<BrowserStandIn>();
        host->launch(app);
        host->runUntilIdle();
    }

    static WDPaintingManager& library() { return WDPaintingManager::sharedInstance(); }

    // A closed library painting of the name with `records` fills in its
    // history.
    std::shared_ptr<WDDocument> makePainting(const std::string& name, int records,
                                             gfx::Size size = {240, 180}) {
        return makePaintingWithHistory(library(), name, size, records);
    }

    // Pushes a new screen, hands it the document, opens it and sets the
    // mode as the browser does: editing below 5 history records.
    void openScreen(const std::shared_ptr<WDDocument>& document, bool waitForOpen = true) {
        screen = std::make_shared<WDCanvasController>();
        app->navigation->pushViewController(screen, false);
        host->runUntilIdle();
        screen->setDocument(document);
        opened = false;
        document->openWithCompletionHandler([this, document](bool ok) {
            opened = true;
            if (ok) screen->setEditing(document->history().size() < 5, false);
        });
        if (waitForOpen) finishOpening();
        recordings = sys::NotificationCenter::defaultCenter().observe(
            WDDocumentChangedNotification, nullptr,
            [this](const sys::Notification&) { ++recorded; });
    }
    void finishOpening() {
        ASSERT_TRUE(turnMainLoopUntil([&] { return opened; }, 30));
        host->advance(1);
        screen->view()->layoutIfNeeded();
    }

    [[nodiscard]] gfx::ImagePtr frame() {
        auto image = host->renderFrame();
        EXPECT_TRUE(image.ok());
        return image.ok() ? *image : nullptr;
    }
    // A clear picture of the size in pixels.
    static gfx::ImagePtr picture(int width, int height) {
        return gfx::Image::create(gfx::Bitmap(width, height, gfx::PixelFormat::RGBA8));
    }
    static std::array<int, 4> pixel(const gfx::ImagePtr& image, int x, int y) {
        const uint8_t* p = image->bitmap().pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // A tap in the middle of a view, in screen points.
    void tapOn(const ui::ViewPtr& view) {
        const gfx::Rect onScreen = view->convertRectToView(view->bounds(), nullptr);
        host->tap({onScreen.midX(), onScreen.midY()});
        host->advance(0.5);
    }
    // Where an item's view lies on the screen.
    static gfx::Rect onScreen(const std::shared_ptr<WDBarItem>& item) {
        const auto& view = item->activeView();
        return view->convertRectToView(view->bounds(), nullptr);
    }

    std::unique_ptr<host::HeadlessHost> host;
    std::shared_ptr<BrowserStandIn> app;
    std::shared_ptr<WDCanvasController> screen;
    bool opened = false;
    // Change records made since the screen was opened.
    size_t recorded = 0;
    sys::NotificationCenter::Observation recordings;
};

} // namespace legacytest
