#pragma once

// A private home for a benchmark run, so that no user's settings are
// touched; removed, with the shared state that read it, at the end.

#include "brush/WDActiveState.h"
#include "platform/sys/UserDefaults.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace bench {

class ScratchHome {
public:
    // In the temporary folder, named `prefix` and six random characters.
    explicit ScratchHome(std::string_view prefix = "pentimo-bench-") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        ::setenv("PENTIMO_HOME", path_.c_str(), 1);
    }
    ~ScratchHome() {
        WDActiveState::resetSharedForTesting();
        sys::UserDefaults::resetStandardForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace bench
