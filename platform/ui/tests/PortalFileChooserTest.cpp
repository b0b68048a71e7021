#include "platform/ui/PortalFileChooser.h"
#include "platform/sys/testing/ScopedEnvironment.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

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
    if (!PortalFileChooser::isBuiltIn()) GTEST_SKIP() << "built without libportal";
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0) GTEST_SKIP() << "no dbus-daemon";
    const fs::path socket = dir_ / "bus";
    std::ofstream(dir_ / "bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:path="
        << socket.string()
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
    const std::string command =
        "/usr/bin/dbus-daemon --config-file=" + (dir_ / "bus.conf").string() +
        " --fork --print-pid";
    // The forking daemon prints its process id once it listens.
    FILE* started = ::popen(command.c_str(), "r");
    ASSERT_NE(started, nullptr);
    long pid = 0;
    const int read = std::fscanf(started, "%ld", &pid);
    ::pclose(started);
    ASSERT_EQ(read, 1);
    ASSERT_GT(pid, 0);

    PortalFileChooser::setEnabled(true);
    {
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket.string());
        std::optional<Outcome> outcome;
        PortalFileChooser::choosePicture(
            "Pick", [&](Outcome o, const std::vector<fs::path>&) { outcome = o; });
        PortalFileChooser::waitForRequests();
        EXPECT_FALSE(outcome) << "answered on the main queue";
        advance(0);
        EXPECT_EQ(outcome, Outcome::Unavailable);
    }
    ::kill(pid_t(pid), SIGTERM);
}

// A bus that takes the connection and then never speaks: the road gives up
// within a moment instead of holding the picker back.
TEST_F(PortalFileChooserTest, ABusThatNeverAnswersFailsOverToo) {
    if (!PortalFileChooser::isBuiltIn()) GTEST_SKIP() << "built without libportal";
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

} // namespace
} // namespace ui
