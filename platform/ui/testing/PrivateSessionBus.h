#pragma once

// A session bus of a test's own: a dbus-daemon listening on a socket in a
// fresh folder of its own, both gone with the object. It may carry a
// desktop portal that the bus knows how to start but that never speaks (it
// never even takes its name), as a broken desktop's would.

#include "platform/sys/testing/ScopedEnvironment.h"
#include "platform/ui/PortalFileChooser.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace ui::testing {

class PrivateSessionBus {
public:
    static constexpr const char* kDaemon = "/usr/bin/dbus-daemon";
    [[nodiscard]] static bool available() { return ::access(kDaemon, X_OK) == 0; }

    explicit PrivateSessionBus(bool silentPortal) {
        // Short: the socket's path must fit a socket address.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pentimo-bus-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        dir_ = pattern;
        std::string more;
        if (silentPortal) {
            const auto services = dir_ / "services";
            std::filesystem::create_directories(services);
            const auto portal = dir_ / "silent-portal";
            std::ofstream(portal) << "#!/bin/sh\necho $$ > '" << portalPid().string()
                                  << "'\nexec sleep 120\n";
            std::filesystem::permissions(portal, std::filesystem::perms::owner_all);
            std::ofstream(services / "org.freedesktop.portal.Desktop.service")
                << "[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=" << portal.string()
                << "\n";
            // The bus waits for the service as long as a desktop's bus
            // would, and longer than GLib waits for an answer.
            more = "<servicedir>" + services.string() +
                   "</servicedir><limit name=\"service_start_timeout\">60000</limit>";
        }
        std::ofstream(dir_ / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:path="
            << socket().string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy>"
            << more << "</busconfig>\n";
        const std::string command = std::string(kDaemon) +
                                    " --config-file=" + (dir_ / "bus.conf").string() +
                                    " --fork --print-pid";
        // The forking daemon prints its process id once it listens.
        if (FILE* started = ::popen(command.c_str(), "r")) {
            if (std::fscanf(started, "%ld", &pid_) != 1) pid_ = 0;
            ::pclose(started);
        }
    }
    ~PrivateSessionBus() {
        long portal = 0;
        std::ifstream written(portalPid());
        if (written >> portal && portal > 0) ::kill(pid_t(portal), SIGTERM);
        if (pid_ > 0) ::kill(pid_t(pid_), SIGTERM);
        std::error_code ignored; // the daemon may be taking its socket away
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0; }
    [[nodiscard]] std::string address() const { return "unix:path=" + socket().string(); }
    // Whether the bus started the silent portal.
    [[nodiscard]] bool portalStarted() const { return std::filesystem::exists(portalPid()); }

private:
    [[nodiscard]] std::filesystem::path socket() const { return dir_ / "bus"; }
    [[nodiscard]] std::filesystem::path portalPid() const { return dir_ / "portal.pid"; }

    std::filesystem::path dir_;
    long pid_ = 0;
};

// While it lives, pictures are chosen through the desktop's road asking
// this bus (tests leave the road off otherwise).
class PictureRoadOver {
public:
    explicit PictureRoadOver(const PrivateSessionBus& bus)
        : address_("DBUS_SESSION_BUS_ADDRESS", bus.address()) {
        PortalFileChooser::setEnabled(true);
    }
    ~PictureRoadOver() { PortalFileChooser::setEnabled(false); }
    PictureRoadOver(const PictureRoadOver&) = delete;
    PictureRoadOver& operator=(const PictureRoadOver&) = delete;

private:
    sys::testing::ScopedEnvironment address_;
};

} // namespace ui::testing
