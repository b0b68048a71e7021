#pragma once

// A stand-in for the desktop's opener, first on PATH while it lives: an
// xdg-open that notes each URL it is given in a file and ends with the
// status it was made with (3, say, for a desktop with no browser).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace apptest {

class FakeOpener {
public:
    explicit FakeOpener(int status)
        : dir_(std::filesystem::path(std::getenv("PENTIMO_HOME")) / "fake-opener"),
          oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir_ / "urls").string() << "'\nexit "
            << status << "\n";
        std::filesystem::permissions(dir_ / "xdg-open", std::filesystem::perms::owner_all);
        ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeOpener() {
        ::setenv("PATH", oldPath_.c_str(), 1);
        std::filesystem::remove_all(dir_);
    }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // The URLs given so far, oldest first.
    [[nodiscard]] std::vector<std::string> urls() const {
        std::vector<std::string> lines;
        std::ifstream in(dir_ / "urls");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path dir_;
    std::string oldPath_;
};

} // namespace apptest
