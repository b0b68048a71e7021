/*
 * Exercises the app delegate through the shared AppTest fixture. Paintings are added to the
 * library and launch brings up the window; the browser, the collected painting screens, alerts and
 * the cloud session are then inspected while simulated time advances. Opening often completes on a
 * later turn, so many checks wait with until before reading state. The cases cover the gallery at
 * launch, creating a painting from the size pager, and installing packed paintings handed over by
 * URL. They also cover the alert for files that cannot be installed, and the cloud sign-in and
 * unlink flows.
 */
#include "legacy/WDAppDelegate.h"

#include "engine/WDPainting.h"
#include "legacy/WDBrowserController.h"
#include "legacy/WDPaintingSizeController.h"
#include "legacy/tests/BrowserTestSupport.h"
#include "platform/sys/Log.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/testing/FifoWatch.h"
#include "platform/ui/CloudSession.h"
#include "platform/ui/FileURL.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

using browsertest::BrowserTest;
using browsertest::RecordingScreen;
namespace fs = std::filesystem;

using AppDelegateTest = browsertest::AppTest;

// Three paintings give the title "Gallery: 3". The expected offset is the furthest the grid can
// scroll, clamped at 0 when the content is shorter than the view.
TEST_F(AppDelegateTest, LaunchShowsTheGalleryInItsOwnWindowScrolledToTheBottom) {
    addPainting("A");
    addPainting("B");
    addPainting("Long", 5);
    launch();
    // The cloud needs no keys here: that note is for developers only.
    EXPECT_EQ(std::find(logged.begin(), logged.end(), "No Dropbox Keys!"), logged.end());
    ASSERT_NE(delegate->window(), nullptr);
    EXPECT_EQ(ui::Application::shared().keyWindow(), delegate->window());
    EXPECT_EQ(delegate->window()->rootViewController(), delegate->navigationController());
    EXPECT_EQ(delegate->navigationController()->topViewController(), browser());
    EXPECT_EQ(browser()->title(), "Gallery: 3");
    const auto& grid = *browser()->gridView();
    EXPECT_DOUBLE_EQ(grid.contentOffset().y,
                     std::max(0.0, grid.contentSize().height - grid.bounds().height()));
    auto session = ui::CloudSession::sharedSession();
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->isLinked());

    // A tapped tile opens for editing; the long history opens for viewing.
    for (const auto& [index, editing] :
         std::vector<std::pair<size_t, bool>>{{0, true}, {2, false}}) {
        // Each round clears screens so exactly one new screen must appear for the tapped tile. The
        // screen is then popped and its document closed, so the next round starts from the
        // gallery.
        screens.clear();
        auto tile = grid.visibleCellForIndex(index);
        ASSERT_NE(tile, nullptr);
        tap(*tile);
        ASSERT_EQ(screens.size(), 1u);
        // editingSet is an optional that stays empty until the screen has chosen between editing
        // and viewing, so the test waits for it before comparing.
        ASSERT_TRUE(until([&] { return screens[0]->editingSet.has_value(); }));
        EXPECT_EQ(*screens[0]->editingSet, editing) << index;
        delegate->navigationController()->popViewControllerAnimated(false);
        screens[0]->document()->closeWithCompletionHandler({});
        advance(1);
    }
}

// The add button toggles the size pager: the first trigger opens it, the second closes it, and the
// third opens it again. A double tap on the current page's mini canvas then closes the popover and
// opens one screen for editing. Its painting has the pager's width and height, and the gallery
// count goes from 3 to 4.
TEST_F(AppDelegateTest, AddOpensThePagerWhoseDoubleTapCreatesAPaintingForEditing) {
    for (const char* name : {"A", "B", "C"})
        addPainting(name);
    launch();
    auto add = browser()->addItem();
    ASSERT_NE(add, nullptr);
    add->trigger();
    advance(1);
    EXPECT_NE(std::dynamic_pointer_cast<WDPaintingSizeController>(
                  browser()->currentPopoverViewController()),
              nullptr);
    add->trigger(); // open: closes it, opens nothing
    advance(1);
    EXPECT_EQ(browser()->currentPopoverViewController(), nullptr);
    add->trigger();
    advance(1);
    auto pager = std::dynamic_pointer_cast<WDPaintingSizeController>(
        browser()->currentPopoverViewController());
    ASSERT_NE(pager, nullptr);
    // Lays the windows out so the mini canvas has a real on-screen frame before its centre is
    // taken.
    layoutWindows();
    const gfx::Size size{double(pager->width()), double(pager->height())};
    ASSERT_GT(size.width, 0);
    const gfx::Point tile = centreOf(*pager->miniCanvases().at(pager->currentPage()));
    // Two Began/Ended pairs 0.05 s apart make the double tap; the final advance gives the pager
    // time to close and the new screen time to open.
    for (int i = 0; i < 2; ++i) {
        send(ui::TouchPhase::Began, tile);
        advance(0.05);
        send(ui::TouchPhase::Ended, tile);
        advance(0.05);
    }
    advance(1);
    EXPECT_EQ(browser()->currentPopoverViewController(), nullptr);
    ASSERT_EQ(screens.size(), 1u);
    ASSERT_TRUE(until([&] { return screens[0]->document() != nullptr; }));
    EXPECT_EQ(screens[0]->editingSet, true);
    ASSERT_NE(screens[0]->document()->painting(), nullptr);
    EXPECT_EQ(screens[0]->document()->painting()->dimensions(), size) << "not turned first";
    EXPECT_EQ(browser()->title(), "Gallery: 4");
}

// A presented screen is up when the URL arrives. openURL must dismiss it and install the archive
// as Gift beside A. The screen opens only on the next turn, so screens is checked after the
// advance.
TEST_F(AppDelegateTest, APackedPaintingHandedOverInstallsAndOpens) {
    addPainting("A");
    launch();
    const fs::path gift = packedCopy("A", "Gift.daubery");
    // Over a screen the browser presents (a mail composer, say), which
    // closes at once.
    browser()->presentViewController(std::make_shared<ui::ViewController>(), false);
    advance(1);
    EXPECT_TRUE(host->openURL(ui::fileURLForPath(gift)));
    EXPECT_EQ(browser()->presentedViewController(), nullptr);
    EXPECT_EQ(library->paintingNames(), (std::vector<std::string>{"A", "Gift"}));
    advance(0.1);
    ASSERT_EQ(screens.size(), 1u) << "opened on the next turn";
    EXPECT_EQ(screens[0]->document()->displayName(), "Gift");
    ASSERT_TRUE(until([&] { return screens[0]->editingSet.has_value(); }));
    advance(1);

    // With the painting screen on top, the next one is handed to it.
    const fs::path second = packedCopy("A", "Second.DAUBERY");
    // An upper-case extension is accepted as well.
    EXPECT_TRUE(host->openURL(ui::fileURLForPath(second)));
    ASSERT_TRUE(until([&] {
        return screens[0]->document() && screens[0]->document()->displayName() == "Second";
    }));
    // The existing screen switches to Second; no second screen is pushed.
    EXPECT_EQ(screens.size(), 1u);
}

// Each bad URL must make openURL return false without blocking and show a Broken Painting alert.
// The message ends with the reason, or with a bare full stop when there is none. Afterwards the
// library still holds only A and no screen has opened.
TEST_F(AppDelegateTest, WhatCannotBeInstalledIsABrokenPaintingThatSaysWhy) {
    addPainting("A");
    launch();
    const fs::path junk = documents / "junk.daubery";
    doctest::writeFile(junk, "not an archive");
    // A sound painting and more files than any painting holds.
    const fs::path crowded = documents / "crowded.daubery";
    doctest::writeFile(crowded, crowdedPacking("A"));
    // A FIFO nobody writes to: before, the window waited in its open.
    const fs::path fifo = documents / "fifo.daubery";
    // Creates the pipe readable and writable by its owner only; the test stops here if that fails.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string unopened = "Pentimo could not open the requested painting";
    // The missing file's reason comes from strerror(ENOENT), so the expected text follows the
    // local C library.
    const std::pair<std::string, std::string> cases[] = {
        {ui::fileURLForPath(junk), unopened + ": the archive ends inside a header."},
        {ui::fileURLForPath(crowded),
         unopened + ": the packed painting holds more than 1000 files."},
        {ui::fileURLForPath(fifo), unopened + ": it is a FIFO (a named pipe), not a regular file."},
        {ui::fileURLForPath(documents / "missing.daubery"),
         unopened + ": " + std::strerror(ENOENT) + "."},
        // Not a file: the library was never asked, and there is no reason.
        {"https://example.invalid/A.daubery", unopened + "."},
    };
    for (const auto& [url, message] : cases) {
        SCOPED_TRACE(url);
        // The watch wraps every case, not just the FIFO one. finish must return false each time; a
        // true result means an open waited for a writer.
        sys::testing::FifoWatch watch(fifo);
        EXPECT_FALSE(host->openURL(url));
        EXPECT_FALSE(watch.finish()) << "waited for a writer";
        auto alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "Broken Painting");
        EXPECT_EQ(alert->message(), message);
        // Answering OK closes the alert before the next case looks for one.
        answer(alert, "OK");
    }
    EXPECT_EQ(library->paintingNames(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(screens.empty());
}

// Pending work set on the delegate survives a refused sign-in, runs on the next linked callback,
// and is then cleared, so a further callback leaves ran at 1.
TEST_F(AppDelegateTest, TheSignInCallbackRunsThePendingWorkOnceAndOnlyWhenLinked) {
    launch();
    auto session = ui::CloudSession::sharedSession();
    int ran = 0;
    // A callback while nothing waits is taken and does nothing else.
    session->linkFromController(nullptr);
    advance(0.1);
    EXPECT_TRUE(session->isLinked());
    // Unlinks again so the refused sign-in below starts from the unlinked state.
    session->unlinkAll();

    // A refused sign-in keeps the work waiting; the next one runs it once.
    delegate->setPerformAfterDropboxLoginBlock([&] { ++ran; });
    session->setRefusesNextSignIn(true);
    session->linkFromController(nullptr);
    advance(0.1);
    EXPECT_FALSE(session->isLinked());
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(delegate->performAfterDropboxLoginBlock());
    session->linkFromController(nullptr);
    advance(0.1);
    EXPECT_TRUE(session->isLinked());
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(delegate->performAfterDropboxLoginBlock());
    session->linkFromController(nullptr);
    advance(0.1);
    EXPECT_EQ(ran, 1);
}

// Unlinking while unlinked shows no alert and posts nothing. Once linked, unlinking asks first:
// Cancel keeps the link, and only Unlink both ends it and posts the unlinked notification once.
TEST_F(AppDelegateTest, UnlinkingAsksFirstAndNothingHappensWhileUnlinked) {
    launch();
    auto session = ui::CloudSession::sharedSession();
    int unlinked = 0;
    auto observation = sys::NotificationCenter::defaultCenter().observe(
        WDDropboxWasUnlinkedNotification, nullptr, [&](const sys::Notification&) { ++unlinked; });
    delegate->unlinkDropbox();
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(unlinked, 0);

    session->linkFromController(nullptr);
    advance(0.1);
    ASSERT_TRUE(session->isLinked());
    delegate->unlinkDropbox();
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->title(), "Unlink Dropbox");
    answer(shownAlert(), "Cancel");
    EXPECT_TRUE(session->isLinked());
    EXPECT_EQ(unlinked, 0);
    delegate->unlinkDropbox();
    answer(shownAlert(), "Unlink");
    EXPECT_FALSE(session->isLinked());
    EXPECT_EQ(unlinked, 1);
}

} // namespace
