#pragma once

// A stand-in program put first on PATH for a test: it writes its argument
// count and arguments, a line each, into a FIFO the test reads, so the test
// waits for the program without sleeping.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ui::testing {

class FakeProgram {
public:
    explicit FakeProgram(const std::string& name)
        : dir_(std::filesystem::path(std::getenv("PENTIMO_HOME")) / ("fake-" + name)),
          oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        // A fresh folder each time: the FIFO of an earlier run would stop mkfifo.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        fifo_ = dir_ / "args";
        EXPECT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        const std::filesystem::path script = dir_ / name;
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << fifo_.string()
                              << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeProgram() {
        ::setenv("PATH", oldPath_.c_str(), 1);
        std::filesystem::remove_all(dir_);
    }
    FakeProgram(const FakeProgram&) = delete;
    FakeProgram& operator=(const FakeProgram&) = delete;

    // Blocks until the program has run; the count first, then each argument.
    [[nodiscard]] std::vector<std::string> arguments() const {
        std::ifstream in(fifo_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path fifo_;
    std::string oldPath_;
};

} // namespace ui::testing
