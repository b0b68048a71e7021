#pragma once

// A stand-in for the desktop's opener, first on PATH while it lives: an
// xdg-open that notes each URL it is given in a file of its own per call and
// ends with the status it was made with (3, say, for a desktop with no
// browser). A call's file gets its name only once it is whole, so a test
// that sees it never reads a call half written.

#include <algorithm>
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
        // Named by the time of the call, so that the names sort oldest first.
        std::ofstream(dir_ / "xdg-open")
            << "#!/bin/sh\ncall='" << (dir_ / "call-").string() << "'$(date +%s%N)-$$\n"
            << "printf '%s\\n' \"$1\" > \"$call.part\" && mv \"$call.part\" \"$call.url\"\n"
            << "exit " << status << "\n";
        std::filesystem::permissions(dir_ / "xdg-open", std::filesystem::perms::owner_all);
        ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeOpener() {
        ::setenv("PATH", oldPath_.c_str(), 1);
        std::filesystem::remove_all(dir_);
    }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // The URLs of the calls finished so far, oldest first.
    [[nodiscard]] std::vector<std::string> urls() const {
        std::vector<std::filesystem::path> calls;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            if (entry.path().extension() == ".url") calls.push_back(entry.path());
        std::sort(calls.begin(), calls.end());
        std::vector<std::string> lines;
        for (const auto& call : calls) {
            std::ifstream in(call);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
        }
        return lines;
    }

private:
    std::filesystem::path dir_;
    std::string oldPath_;
};

} // namespace apptest
