// Paste Image in the older painting screen, in a real window under a
// virtual X server: another program (xclip) offers a picture on the
// desktop's clipboard, small or larger than one of its requests (which it
// hands over in pieces), and the gear menu's row, clicked with the mouse,
// places it whole. A program run of its own, since the window's GL context
// becomes the process's shared one.

#include "app/tests/window/WindowTestSupport.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "legacy/PaintingHistoryFile.h"
#include "legacy/WDCanvasController.h"
#include "legacy/tests/CanvasControllerFixture.h"
#include "legacy/widgets/WDBarItem.h"
#include "legacy/widgets/WDMenu.h"
#include "platform/gfx/tests/NoisePicture.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/testing/RequiredTool.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/FindView.h"
#include "platform/ui/testing/OfferedByXclip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

// Looks in each window of the shared application for an alert view and returns the first one that
// is visible, or null. The test waits on this as the sign that a paste failed.
std::shared_ptr<ui::AlertView> shownAlert() {
    for (const auto& window : ui::Application::shared().windows())
        if (auto alert = ui::testing::findView<ui::AlertView>(window); alert && alert->isVisible())
            return alert;
    return nullptr;
}

class PasteImageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("PENTIMO_WINDOW_TESTS"))
            GTEST_SKIP() << "runs under a virtual X server (ctest legacy_window_paste_image)";
        // The clipboard offers come from xclip, so the test needs it to be executable.
        PENTIMO_REQUIRE_TEST_TOOL(::access(ui::testing::kXclip, X_OK) == 0, "xclip");
        windowtest::useFreshHome("paste-image");
        host::SDLHostOptions options;
        options.title = "paste image";
        options.size = {1024, 768};
        auto made = host::SDLHost::create(options);
        ASSERT_TRUE(made.ok()) << made.error().description();
        host_ = std::move(*made);
        app_ = std::make_shared<legacytest::BrowserStandIn>();
        host_->launch(app_);
        // One drawn frame before anything is pushed makes sure the window is up and drawing works.
        ASSERT_TRUE(host_->drawFrameAndReadBack().ok());
        // Opened as the painting browser opens a painting, for editing.
        document_ =
            makePaintingWithHistory(WDPaintingManager::sharedInstance(), "Paste", {1024, 768}, 2);
        ASSERT_TRUE(document_);
        screen = std::make_shared<WDCanvasController>();
        app_->navigation->pushViewController(screen, false);
        screen->setDocument(document_);
        bool opened = false;
        // Editing is switched on only inside the completion handler, and only if opening
        // succeeded. The wait below polls the flag for up to 60 seconds, and the check after it
        // catches a failed open.
        document_->openWithCompletionHandler([&](bool ok) {
            opened = true;
            if (ok) screen->setEditing(true, false);
        });
        ASSERT_TRUE(windowtest::waitInWindow(
            host(), [&] { return opened; }, 60));
        ASSERT_TRUE(screen->isEditing());
        settle();
    }
    void TearDown() override {
        // Any menu left open by a test is hidden before the document closes.
        if (screen) screen->hidePopovers();
        if (document_) {
            // Closing completes asynchronously, so the flag is polled for up to 30 seconds before
            // the host is closed.
            bool closed = false;
            document_->closeWithCompletionHandler([&](bool) { closed = true; });
            EXPECT_TRUE(windowtest::waitInWindow(
                host(), [&] { return closed; }, 30));
        }
        if (host_) host_->close();
    }
    host::SDLHost& host() { return *host_; }
    // Runs the window's loop for 0.3 seconds on a condition that never holds, so it always waits
    // the full time while pending events and animations run.
    void settle() {
        windowtest::waitInWindow(
            host(), [] { return false; }, 0.3);
    }
    // Clicks the centre of the view, converted to window coordinates (a null target view means the
    // window).
    void click(const ui::View& view) {
        windowtest::click(host(), view.convertPointToView(view.bounds().center(), nullptr));
    }

    std::shared_ptr<WDCanvasController> screen;

private:
    std::unique_ptr<host::SDLHost> host_;
    std::shared_ptr<legacytest::BrowserStandIn> app_;
    std::shared_ptr<WDDocument> document_;
};

TEST_F(PasteImageWindow, APictureOfAnotherProgramIsPlacedWholeWhateverItsSize) {
    const struct {
        const char* what;
        int width, height;
    } cases[] = {
        {"a small picture", 64, 48},
        {"a 4 MB picture", 1150, 1150},
        {"a 12 MB picture", 2000, 2000},
    };
    // The seed goes up with each case so each picture's noise differs, and a picture left over
    // from the previous case cannot match.
    uint32_t seed = 11;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto picture = gfx::testing::noisePicture(c.width, c.height, seed++);
        const auto png = picture->encodePNG();
        ASSERT_TRUE(png.ok());
        const ui::testing::OfferedByXclip offered("pentimo-paste-image", *png);
        // Checked before clicking, so a failed xclip start fails here rather than as a wrong
        // paste.
        ASSERT_TRUE(offered.offering());

        // Opens the gear menu; the wait holds until the menu exists and sits in a window.
        click(*screen->gearItem()->activeView());
        ASSERT_TRUE(windowtest::waitInWindow(
            host(), [&] { return screen->visibleMenu() && screen->visibleMenu()->window(); }, 30));
        std::shared_ptr<WDMenuItem> paste;
        // Finds the row by its title; if several rows matched, the last one would be used.
        for (const auto& item : screen->visibleMenu()->items())
            if (item->title() == "Paste Image") paste = item;
        ASSERT_TRUE(paste && paste->isEnabled() && paste->label());
        click(*paste->label());
        ASSERT_TRUE(windowtest::waitInWindow(
            host(), [&] { return screen->canvas()->photoPlacementMode() || shownAlert(); }, 60));
        // An alert ends the case and reports its message.
        if (const auto alert = shownAlert()) FAIL() << alert->message();
        ASSERT_TRUE(screen->canvas()->photo());
        // The placed photo must match the offered picture pixel for pixel.
        EXPECT_TRUE(gfx::testing::samePixels(*screen->canvas()->photo(), *picture));
        // Placement is cancelled so the next case starts with no photo pending.
        screen->canvas()->cancelPhotoPlacement();
        settle();
    }
}

} // namespace
