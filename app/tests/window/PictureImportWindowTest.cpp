// Importing a picture in a real window under a virtual X server, clicked
// as a person clicks: into a hidden layer the screen says why at once
// instead of taking a picture that would vanish, and a desktop portal
// whose chooser never shows leaves the next import the screen's own
// picker. Each a program run of its own, since the window's GL context
// becomes the process's shared one.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "app/tests/window/WindowTestSupport.h"
#include "base/PictureChoice.h"
#include "base/ProgressHUD.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Image.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/Localized.h"
#include "platform/sys/testing/RequiredTool.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/PortalFileChooser.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/PrivateSessionBus.h"
#include "platform/ui/testing/StandInPortal.h"
#include "screens/PXButton.h"
#include "screens/PXLayerCell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The row of "Import Picture" in the "…" menu, counted from 0.
constexpr int64_t kImportRow = 6;

void click(host::SDLHost& host, const ui::View& view) {
    const gfx::Point at = view.convertRectToView(view.bounds(), nullptr).center();
    windowtest::click(host, at);
}

// Whatever the root view controller now presents; null when nothing is presented.
std::shared_ptr<ui::ViewController> presented(const AppDelegate& delegate) {
    return delegate.window()->rootViewController()->presentedViewController();
}

// "…", its "Import Picture" row, then the choice's button of the alert
// that asks where the picture goes. Answers whether each showed.
bool importThroughMenu(host::SDLHost& host, const AppDelegate& delegate,
                       const std::string& choice) {
    auto& controller = *delegate.canvasViewController();
    click(host, *controller.moreBtn);
    // The menu's mask must be shown and still before its row is clicked, or the click could land
    // mid-animation.
    if (!windowtest::waitInWindow(host, [&] {
            return controller.moreMaskView && !controller.moreMaskView->isHidden() &&
                   !ui::View::hasRunningAnimations();
        }))
        return false;
    const auto row =
        controller.menuCollectionView->cellForItemAtIndexPath(ui::IndexPath::forItem(kImportRow));
    if (!row) return false;
    click(host, *row);
    std::shared_ptr<ui::AlertController> choices;
    // Waits for the presented controller to be an alert, settled, before its buttons are read.
    if (!windowtest::waitInWindow(host, [&] {
            choices = std::dynamic_pointer_cast<ui::AlertController>(presented(delegate));
            return choices && !ui::View::hasRunningAnimations();
        }))
        return false;
    // Buttons are matched by their localized titles, as the screen shows them.
    for (const auto& button : choices->box()->buttons())
        if (button->currentTitle() == sys::localized(choice)) {
            click(host, *button);
            // Succeeds once the alert is no longer the presented controller.
            return windowtest::waitInWindow(
                host, [&] { return presented(delegate) != choices; }, 10);
        }
    // No button bore the choice's title.
    return false;
}

bool pickerShown(const AppDelegate& delegate) {
    return std::dynamic_pointer_cast<ui::ImagePickerController>(presented(delegate)) != nullptr;
}

TEST(HiddenLayerImportWindow, ImportingIntoAHiddenLayerSaysWhyBeforeAnyPicker) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_window_hidden_import)";
    const fs::path home = windowtest::useFreshHome("hidden-import");
    auto launched = windowtest::launchInWindow("hidden layer import");
    ASSERT_TRUE(launched.ok()) << launched.error().description();
    host::SDLHost& host = *launched->host;
    const auto delegate = launched->delegate;

    // picker starts true, so if the callback never reaches its check, EXPECT_FALSE(picker) still
    // fails.
    bool ready = false, hidden = false, asked = false, told = false, picker = true;
    windowtest::whenApplicationReady(delegate, [&](bool started) {
        ready = started;
        if (!ready) return host.close();
        auto& controller = *delegate->canvasViewController();
        const auto painting = controller.painting();
        // Taken before hiding, so the wait below watches this very layer.
        const auto active = painting->activeLayer();
        // The layers panel, and the eye of the current layer's row.
        click(host, *controller.layerBtn);
        if (!windowtest::waitInWindow(host, [&] {
                return controller.isLayersShow() && !ui::View::hasRunningAnimations();
            }))
            return host.close();
        const int64_t rows = controller.layerCollectionView->numberOfItemsInSection(0);
        for (int64_t row = 0; row < rows; ++row) {
            auto cell = std::dynamic_pointer_cast<PXLayerCell>(
                controller.layerCollectionView->cellForItemAtIndexPath(
                    ui::IndexPath::forItem(row)));
            // The row whose tag is the active layer's index is the one whose eye is clicked; other
            // rows are left alone.
            if (cell && cell->layerTag() == int64_t(painting->indexOfActiveLayer()))
                click(host, *cell->visibleButton());
        }
        hidden = windowtest::waitInWindow(
            host, [&] { return !active->visible(); }, 10);
        click(host, *controller.layerBtn);
        windowtest::waitInWindow(
            host, [&] { return !controller.isLayersShow() && !ui::View::hasRunningAnimations(); });

        asked = importThroughMenu(host, *delegate, "Import To Current Layer");
        // The tip must be the localized hidden-layer message within 10.
        told = windowtest::waitInWindow(
            host, [&] { return controller.lastTip() == sys::localized("Layer was hided!"); }, 10);
        // Lets any presentation that was started finish before the picker is looked for.
        windowtest::waitInWindow(
            host, [] { return !ui::View::hasRunningAnimations(); }, 10);
        picker = pickerShown(*delegate);
        host.close();
    });
    EXPECT_EQ(host.run(), 0);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(hidden) << "a click on the row's eye did not hide the layer";
    EXPECT_TRUE(asked) << "\"…\", \"Import Picture\" and \"Import To Current Layer\" did not show";
    EXPECT_TRUE(told) << "nothing said why the hidden layer takes no picture";
    EXPECT_FALSE(picker) << "a picker opened for a picture the hidden layer would lose";
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

TEST(SilentChooserWindow, TheImportAfterAChooserThatNeverShowsGetsTheScreensOwnPicker) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest pentimo_window_silent_chooser)";
    // Skips, naming what is missing, when the portal chooser is not built in or no dbus-daemon is
    // at hand.
    PENTIMO_REQUIRE_TEST_TOOL(ui::PortalFileChooser::isBuiltIn(), "libportal, built in");
    PENTIMO_REQUIRE_TEST_TOOL(ui::testing::PrivateSessionBus::available(), "dbus-daemon");
    const fs::path home = windowtest::useFreshHome("silent-chooser");
    const fs::path pictures = home / "pictures";
    fs::create_directories(pictures);
    ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    gfx::Bitmap blue(120, 80, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < blue.height(); ++y)
        for (int x = 0; x < blue.width(); ++x) {
            uint8_t* p = blue.pixel(x, y);
            // RGBA order: only blue and alpha at full, so every pixel is opaque blue.
            p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 255;
        }
    const auto png = gfx::Image::create(std::move(blue))->encodePNG();
    ASSERT_TRUE(png.ok());
    // The PNG goes into the pictures folder before the portal and the application start.
    std::ofstream(pictures / "blue.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));

    ui::testing::PrivateSessionBus bus(false);
    ASSERT_TRUE(bus.started());
    ui::testing::StandInPortal portal(bus);
    ASSERT_TRUE(portal.started());
    ui::testing::PictureRoadOver road(bus);

    auto launched = windowtest::launchInWindow("silent chooser");
    ASSERT_TRUE(launched.ok()) << launched.error().description();
    host::SDLHost& host = *launched->host;
    const auto delegate = launched->delegate;

    bool ready = false, asked = false, waited = false, panelGone = false;
    bool askedAgain = false, picker = false, closed = false;
    std::string tip;
    windowtest::whenApplicationReady(delegate, [&](bool started) {
        ready = started;
        if (!ready) return host.close();
        auto& controller = *delegate->canvasViewController();
        // The number of progress panels over the canvas view.
        const auto panels = [&] { return ProgressHUD::allHUDsForView(controller.view()).size(); };
        asked = importThroughMenu(host, *delegate, "Reference Figure");
        // The first import must reach the portal exactly once while a single waiting panel shows.
        waited = windowtest::waitInWindow(
            host, [&] { return portal.chooserRequests() == 1 && panels() == 1; }, 30);
        // Real time here: the panel's bound and its fade, with room.
        panelGone = windowtest::waitInWindow(
            host, [&] { return panels() == 0 && !ui::View::hasRunningAnimations(); },
            kPictureChooserWaitSeconds + 15);
        // With the panel still up, the second import would prove nothing.
        if (!panelGone) return host.close();
        askedAgain = importThroughMenu(host, *delegate, "Reference Figure");
        picker = windowtest::waitInWindow(
            host, [&] { return pickerShown(*delegate); }, 10);
        // Read after the picker shows; it must be the localized chooser-failed tip.
        tip = controller.lastTip();
        closed = portal.waitForClosedRequests(1, 10);
        // Dismissed without animation so closing the host leaves nothing presented.
        if (picker) presented(*delegate)->dismissViewControllerAnimated(false);
        host.close();
    });
    EXPECT_EQ(host.run(), 0);
    // A given-up ask ends once its chooser is closed; one never given up
    // would wait for ever.
    if (closed) ui::PortalFileChooser::waitForRequests();
    EXPECT_TRUE(ready);
    EXPECT_TRUE(asked) << "\"…\", \"Import Picture\" and \"Reference Figure\" did not show";
    EXPECT_TRUE(waited) << "the desktop was not asked for its chooser under a waiting panel";
    EXPECT_TRUE(panelGone) << "the waiting panel outlasts a chooser that never shows";
    EXPECT_TRUE(askedAgain) << "the menu's import did not answer a second time";
    EXPECT_TRUE(picker) << "the import after the panel went showed no picker";
    EXPECT_EQ(tip, sys::localized(kPictureChooserFailedTip));
    EXPECT_TRUE(closed) << "the desktop's silent chooser was left open";
    // Still one request: the second import went to the screen's own picker, not the portal.
    EXPECT_EQ(portal.chooserRequests(), 1);
    ::unsetenv("XDG_PICTURES_DIR");
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

} // namespace
