// The older interface in a real window under a virtual X server, importing
// from its cloud folder a packed painting grown by a gigabyte of holes.
// Before, the file was copied whole into the temporary folder on the main
// thread, holes written out, and the window showed nothing of it until the
// copy ended; now the file is read where it lies and the working panel
// shows over the browser while the import runs. A program run of its own,
// since the window's GL context becomes the process's shared one.

#include "app/tests/window/WindowTestSupport.h"
#include "base/ProgressHUD.h"
#include "document/WDPaintingManager.h"
#include "legacy/WDAppDelegate.h"
#include "legacy/WDBrowserController.h"
#include "legacy/WDImportController.h"
#include "legacy/widgets/WDActivityManager.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/FileIO.h"
#include "platform/ui/CloudClient.h"
#include "platform/ui/CloudSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

namespace fs = std::filesystem;

TEST(OlderCloudImportWindow, AGrownPackedPaintingComesInUnderTheWorkingPanel) {
    if (!std::getenv("PENTIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "runs under a virtual X server (ctest legacyui_window_cloud_import)";
    const fs::path home = windowtest::useFreshHome("cloud-import");
    host::SDLHostOptions options;
    options.title = "cloud import";
    auto made = host::SDLHost::create(options);
    ASSERT_TRUE(made.ok()) << made.error().description();
    host::SDLHost& host = **made;
    auto delegate = std::make_shared<WDAppDelegate>();
    host.launch(delegate);
    ASSERT_TRUE(host.drawFrameAndReadBack().ok());
    auto browser = delegate->browserController();
    ASSERT_NE(browser, nullptr);
    auto& library = WDPaintingManager::sharedInstance();
    ASSERT_FALSE(library.paintingNames().empty()) << "a new library holds the samples";

    // A sample painting packed into the account's folder, then grown by
    // 1 GiB of holes (`truncate -s +1G`), and the account linked.
    const auto packed = library.packedPainting(library.paintingNames().front());
    ASSERT_TRUE(packed);
    const fs::path account = ui::CloudSession::accountFolder();
    const fs::path file = account / "Daubery" / "Grown.daubery";
    fs::create_directories(file.parent_path());
    ASSERT_FALSE(sys::FileIO::writeAtomically(
        file, std::string_view(reinterpret_cast<const char*>(packed->data()), packed->size())));
    fs::resize_file(file, packed->size() + (uintmax_t(1) << 30));
    ASSERT_FALSE(sys::FileIO::writeAtomically(account / ".linked", "linked\n"));

    auto item = ui::CloudClient::metadataFor("/Daubery/Grown.daubery", false);
    ASSERT_TRUE(item);
    browser->importControllerDidSelectDropboxItems(*WDImportController::make(), {*item});

    // The panel's dark square in the middle of the browser, on the next
    // frame the window shows.
    const auto view = browser->view();
    EXPECT_EQ(ProgressHUD::allHUDsForView(view).size(), 1u) << "no working panel";
    const auto window = view->window();
    ASSERT_NE(window, nullptr);
    const gfx::Point centre = view->bounds().center();
    const auto shown = windowtest::shownAt(
        host, *window, view->convertPointToView({centre.x, centre.y + 40}, nullptr));
    ASSERT_TRUE(shown);
    EXPECT_LT(int((*shown)[0]) + (*shown)[1] + (*shown)[2], 3 * 100)
        << "the panel does not show: " << int((*shown)[0]) << ", " << int((*shown)[1]) << ", "
        << int((*shown)[2]);

    ASSERT_TRUE(windowtest::waitInWindow(
        host, [&] { return browser->activities()->count() == 0; }, 60));
    EXPECT_TRUE(library.paintingExists("Grown"));
    EXPECT_TRUE(windowtest::waitInWindow(
        host, [&] { return ProgressHUD::allHUDsForView(view).empty(); }, 10))
        << "the panel stays after the import";
    host.close();
    fs::remove_all(home);
}

} // namespace
