#pragma once

// Another program (xclip) offering a PNG on the desktop's clipboard, from
// a file of its own, as a picture copied in another program is: a picture
// larger than one of its requests goes in pieces. Both end with the
// helper. For tests in a real window, whose host reads the clipboard.

#include "platform/sys/testing/ChildEnvironment.h"
#include "platform/ui/Clipboard.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace ui::testing {

inline constexpr const char* kXclip = "/usr/bin/xclip";

class OfferedByXclip {
public:
    OfferedByXclip(const std::string& name, std::span<const uint8_t> png)
        : file_(std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(getpid()) + ".png")) {
        std::ofstream(file_, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        std::vector<std::string> variables = sys::testing::childEnvironment();
        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {kXclip, "-quiet",    "-selection", "clipboard",
                                         "-t",   "image/png", "-i",         file_.string()};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, kXclip, nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
        // xclip takes the clipboard once it has read the file.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pid_ && !Clipboard::hasImage() && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
    }
    ~OfferedByXclip() {
        if (pid_) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove(file_);
    }
    OfferedByXclip(const OfferedByXclip&) = delete;
    OfferedByXclip& operator=(const OfferedByXclip&) = delete;

    // Whether xclip started and the clipboard holds a picture.
    [[nodiscard]] bool offering() const { return pid_ && Clipboard::hasImage(); }

private:
    std::filesystem::path file_;
    pid_t pid_ = 0;
};

} // namespace ui::testing
