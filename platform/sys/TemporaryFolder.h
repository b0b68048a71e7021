#pragma once

// A folder private to the process that made it (mode 0700), named
// "pentimo-" and six characters, in a parent such as the system's temporary
// folder. The process holds a lock on the folder for as long as it lives,
// however it ends (the system drops the lock of a killed process): a later
// start tells the folders of ended runs, which nobody else would remove,
// from those of runs still going, and removes only the first.

#include <filesystem>
#include <sys/types.h>
#include <vector>

namespace sys {

class TemporaryFolder {
public:
    static constexpr const char* kPrefix = "pentimo-";
    // Written into the folder once its lock is held: a folder without it is
    // being made, or was made by a run that never locked it, and is left.
    static constexpr const char* kOwnerFile = ".owner";

    // Made in the first of the parents that takes it. Throws
    // std::system_error when none does.
    explicit TemporaryFolder(const std::vector<std::filesystem::path>& parents);
    // Removes the folder with its contents, unless this is a forked child.
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    // Removes from the parent the folders of this kind that belong to this
    // user and whose process has ended; never follows a link, never touches
    // the folder of a process still running. Answers how many went.
    static size_t removeLeftOver(const std::filesystem::path& parent);

private:
    std::filesystem::path path_;
    pid_t owner_ = 0;
    int lock_ = -1;
};

} // namespace sys
