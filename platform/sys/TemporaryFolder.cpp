#include "platform/sys/TemporaryFolder.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace sys {

namespace fs = std::filesystem;

namespace {

// "pentimo-" and the six letters or digits mkdtemp puts for its X's.
bool isFolderName(std::string_view name) {
    const std::string_view prefix = TemporaryFolder::kPrefix;
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
    for (const char c : name.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Everything inside the open folder, through descriptors only: a link is
// removed as a link, never followed.
void removeContents(int folder) {
    const int listing = ::dup(folder);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (dir == nullptr) {
        if (listing >= 0) ::close(listing);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    for (const auto& name : names) {
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(info.st_mode)) {
            ::unlinkat(folder, name.c_str(), 0);
            continue;
        }
        const int inner =
            ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0) continue;
        removeContents(inner);
        ::close(inner);
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
}

// Removes the folder of that name when it is one of ours whose run has
// ended; answers whether it went.
bool removeIfLeftOver(int parent, const std::string& name) {
    const int folder =
        ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    struct stat info {};
    struct stat owner {};
    const bool ours =
        ::fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        ::fstatat(folder, TemporaryFolder::kOwnerFile, &owner, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(owner.st_mode);
    // The lock of a running process refuses; held here until the folder is
    // gone, so that two starts never remove one folder together.
    bool removed = false;
    if (ours && ::flock(folder, LOCK_EX | LOCK_NB) == 0) {
        removeContents(folder);
        removed = ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
    }
    ::close(folder);
    return removed;
}

} // namespace

TemporaryFolder::TemporaryFolder(const std::vector<fs::path>& parents) {
    int code = ENOENT;
    for (const auto& parent : parents) {
        std::string pattern = (parent / (std::string(kPrefix) + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            code = errno;
            continue;
        }
        path_ = pattern;
        owner_ = ::getpid();
        // Without a lock (a file system that has none) the folder still
        // serves; it only carries no owner file, so it is never swept.
        lock_ = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
            ::close(lock_);
            lock_ = -1;
        }
        if (lock_ >= 0) {
            const int file = ::openat(lock_, kOwnerFile,
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (file >= 0) {
                // For a person looking: which process the folder is for.
                const std::string pid = std::to_string(owner_) + "\n";
                [[maybe_unused]] const auto written = ::write(file, pid.data(), pid.size());
                ::close(file);
            }
        }
        return;
    }
    throw std::system_error(code, std::generic_category(),
                            "cannot make a private temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    // A forked child that exits must not remove its parent's folder.
    if (::getpid() != owner_) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    if (lock_ >= 0) ::close(lock_);
}

size_t TemporaryFolder::removeLeftOver(const fs::path& parent) {
    std::vector<std::string> names;
    std::error_code code;
    for (fs::directory_iterator it(parent, code), end; !code && it != end; it.increment(code)) {
        std::string name = it->path().filename().string();
        if (isFolderName(name)) names.push_back(std::move(name));
    }
    if (names.empty()) return 0;
    const int folder = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return 0;
    size_t removed = 0;
    for (const auto& name : names)
        removed += removeIfLeftOver(folder, name) ? 1 : 0;
    ::close(folder);
    return removed;
}

} // namespace sys
