#include "platform/ui/PortalFileChooser.h"
#include "platform/sys/testing/RequiredTool.h"
#include "platform/sys/testing/ScopedEnvironment.h"
#include "platform/ui/testing/PrivateSessionBus.h"
#include "platform/ui/testing/StandInPortal.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ui {
namespace {

namespace fs = std::filesystem;
using Outcome = PortalFileChooser::Outcome;

using ScopedEnv = sys::testing::ScopedEnvironment;

class PortalFileChooserTest : public testing::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        dir_ = fs::temp_directory_path() / ("pentimo-portal-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        PortalFileChooser::setEnabled(false);
        std::error_code ignored; // a bus may be taking its socket away
        fs::remove_all(dir_, ignored);
        LoopFixture::TearDown();
    }
    // Asks, and answers what came back on the main queue.
    std::optional<Outcome> ask() {
        std::optional<Outcome> outcome;
        PortalFileChooser::choosePicture("Pick", [&](Outcome o, std::vector<fs::path> paths) {
            outcome = o;
            EXPECT_TRUE(paths.empty());
        });
        return outcome;
    }
    fs::path dir_;
};

TEST_F(PortalFileChooserTest, WithoutTheRoadOrABusTheAnswerComesAtOnce) {
    // Off, as in tests and the headless host.
    EXPECT_EQ(ask(), Outcome::Unavailable);

    PortalFileChooser::setEnabled(true);
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir_.string());
    EXPECT_EQ(ask(), Outcome::Unavailable) << "no bus to ask: no bus is started either";
    ScopedEnv relative("XDG_RUNTIME_DIR", "run");
    EXPECT_EQ(ask(), Outcome::Unavailable);
}

// A session bus of our own, with no services to start: no portal answers
// on it, and the road says so instead of waiting.
TEST_F(PortalFileChooserTest, ABusWithoutAPortalFailsOverToOurOwnPicker) {
    PENTIMO_REQUIRE_TEST_TOOL(PortalFileChooser::isBuiltIn(), "libportal, built in");
    PENTIMO_REQUIRE_TEST_TOOL(testing::PrivateSessionBus::available(), "dbus-daemon");
    testing::PrivateSessionBus bus(false);
    ASSERT_TRUE(bus.started());

    testing::PictureRoadOver road(bus);
    std::optional<Outcome> outcome;
    PortalFileChooser::choosePicture("Pick",
                                     [&](Outcome o, const std::vector<fs::path>&) { outcome = o; });
    PortalFileChooser::waitForRequests();
    EXPECT_FALSE(outcome) << "answered on the main queue";
    advance(0);
    EXPECT_EQ(outcome, Outcome::Unavailable);
}

// A bus that takes the connection and then never speaks: the road gives up
// within a moment instead of holding the picker back.
TEST_F(PortalFileChooserTest, ABusThatNeverAnswersFailsOverToo) {
    PENTIMO_REQUIRE_TEST_TOOL(PortalFileChooser::isBuiltIn(), "libportal, built in");
    const fs::path path = dir_ / "silent";
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 4), 0);

    PortalFileChooser::setEnabled(true);
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path.string());
    std::optional<Outcome> outcome;
    PortalFileChooser::choosePicture("Pick",
                                     [&](Outcome o, const std::vector<fs::path>&) { outcome = o; });
    PortalFileChooser::waitForRequests();
    advance(0);
    EXPECT_EQ(outcome, Outcome::Unavailable);
    ::close(silent);
}

// The bus knows how to start a portal, but the one it starts never speaks
// (it never even takes its name): the road gives up on it within a couple
// of seconds, not the bus's 25, and says that it failed.
TEST_F(PortalFileChooserTest, APortalThatIsThereButNeverAnswersFailsWithinMoments) {
    PENTIMO_REQUIRE_TEST_TOOL(PortalFileChooser::isBuiltIn(), "libportal, built in");
    PENTIMO_REQUIRE_TEST_TOOL(testing::PrivateSessionBus::available(), "dbus-daemon");
    testing::PrivateSessionBus bus(true);
    ASSERT_TRUE(bus.started());

    testing::PictureRoadOver road(bus);
    EXPECT_TRUE(PortalFileChooser::willAsk());
    std::optional<Outcome> outcome;
    const auto asked = std::chrono::steady_clock::now();
    PortalFileChooser::choosePicture("Pick",
                                     [&](Outcome o, const std::vector<fs::path>&) { outcome = o; });
    PortalFileChooser::waitForRequests();
    const auto waited = std::chrono::steady_clock::now() - asked;
    advance(0);
    EXPECT_EQ(outcome, Outcome::Failed);
    // About two seconds; far under the 25 a silent portal held it before,
    // with room for a loaded machine.
    EXPECT_LT(waited, std::chrono::seconds(15));
    EXPECT_TRUE(bus.portalStarted()) << "the bus did start the portal";
}

// A portal that answers its version and takes the request for a chooser
// but never answers it, as one whose chooser never shows: the request is
// out until it is given up; then the desktop is asked to close its chooser
// and the handler hears Cancelled. Given up at once, before the portal was
// even asked, the request ends just the same.
TEST_F(PortalFileChooserTest, AChooserThatNeverAnswersIsClosedWhenGivenUp) {
    PENTIMO_REQUIRE_TEST_TOOL(PortalFileChooser::isBuiltIn(), "libportal, built in");
    PENTIMO_REQUIRE_TEST_TOOL(testing::PrivateSessionBus::available(), "dbus-daemon");
    testing::PrivateSessionBus bus(false);
    ASSERT_TRUE(bus.started());
    testing::StandInPortal portal(bus);
    ASSERT_TRUE(portal.started());
    testing::PictureRoadOver road(bus);

    std::optional<Outcome> outcome;
    PortalFileChooser::choosePicture("Pick",
                                     [&](Outcome o, const std::vector<fs::path>&) { outcome = o; });
    ASSERT_TRUE(portal.waitForChooserRequests(1));
    PortalFileChooser::cancelRequests();
    ASSERT_TRUE(portal.waitForClosedRequests(1)) << "the desktop's chooser was left open";
    PortalFileChooser::waitForRequests();
    advance(0);
    EXPECT_EQ(outcome, Outcome::Cancelled);

    outcome.reset();
    PortalFileChooser::choosePicture("Pick",
                                     [&](Outcome o, const std::vector<fs::path>&) { outcome = o; });
    PortalFileChooser::cancelRequests();
    PortalFileChooser::waitForRequests();
    advance(0);
    EXPECT_EQ(outcome, Outcome::Cancelled);
    EXPECT_EQ(portal.chooserRequests(), 1) << "a chooser was asked for after all";
}

} // namespace
} // namespace ui
