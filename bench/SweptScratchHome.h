#pragma once

// A scratch home for a benchmark whose files are large, which no run leaves
// behind: removed at the end as ScratchHome is, and also when the run is
// interrupted (SIGINT, SIGTERM, SIGHUP: the run then ends by the signal as
// it would have); one that a run killed outright left is removed when the
// next run of the benchmark starts. Its run holds it with a folder lock for
// as long as it lives, which tells a home in use from an abandoned one.
// One at a time in a process.

#include "bench/ScratchHome.h"
#include "platform/sys/FolderLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace bench {

class SweptScratchHome {
public:
    // Folders of this kind are named `prefix` and six random characters in
    // the temporary folder; the abandoned ones go first.
    explicit SweptScratchHome(std::string_view prefix) {
        sweepAbandoned(prefix);
        home_.emplace(prefix);
        auto held = sys::FolderLock::acquire(home_->path());
        if (!held) std::abort();
        lock_.emplace(std::move(held.value()));
        removeOnSignals();
    }
    ~SweptScratchHome() {
        for (size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        const char end = 0;
        [[maybe_unused]] const auto written = ::write(pipe_[1], &end, 1);
        remover_.join();
        ::close(pipe_[0]);
        ::close(pipe_[1]);
        lock_.reset();
        home_.reset();
    }
    SweptScratchHome(const SweptScratchHome&) = delete;
    SweptScratchHome& operator=(const SweptScratchHome&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return home_->path(); }

    // Removes the folders named `prefix`… in the temporary folder that hold
    // a lock file no process holds. Nothing happens without a temporary
    // folder.
    static void sweepAbandoned(std::string_view prefix) {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path temporary = fs::temp_directory_path(error);
        if (error) return;
        for (const auto& entry : fs::directory_iterator(temporary, error)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(prefix) || !entry.is_directory(error) ||
                !fs::is_regular_file(entry.path() / sys::FolderLock::kFileName, error))
                continue;
            if (auto held = sys::FolderLock::acquire(entry.path()))
                fs::remove_all(entry.path(), error);
        }
    }

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    // The signal handler's one way out.
    static inline int pipe_[2] = {-1, -1};

    static void onSignal(int signal) {
        const char number = char(signal);
        [[maybe_unused]] const auto written = ::write(pipe_[1], &number, 1);
    }

    // A signal is handed to a thread of its own, which removes the folder
    // and then ends the process by the same signal; the end of the home
    // (a zero) ends the thread.
    void removeOnSignals() {
        if (::pipe2(pipe_, O_CLOEXEC) != 0) std::abort();
        remover_ = std::thread([folder = path()] {
            char signal = 0;
            ssize_t got = 0;
            while ((got = ::read(pipe_[0], &signal, 1)) < 0 && errno == EINTR) {
            }
            if (got != 1 || signal == 0) return;
            std::error_code ignored;
            // The main thread may still be writing into it.
            for (int attempt = 0; attempt < 10 && std::filesystem::exists(folder, ignored);
                 ++attempt)
                std::filesystem::remove_all(folder, ignored);
            ::signal(signal, SIG_DFL);
            ::kill(::getpid(), signal);
        });
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &action, &previous_[i]);
    }

    std::optional<ScratchHome> home_;
    std::optional<sys::FolderLock> lock_;
    std::thread remover_;
    std::array<struct sigaction, 3> previous_{};
};

} // namespace bench
