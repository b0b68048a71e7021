/*
 * Provides the file-system steps that saving without losing the last good copy relies on. It
 * flushes a file or folder with fsync. It swaps two paths, trying renameat2 with RENAME_EXCHANGE
 * first and falling back to three plain renames through a hidden aside name. It also makes hidden
 * sibling names for temporary work. asideName and temporarySibling both shorten the original name
 * with cutName so the result fits in kNameMax bytes, and isTemporaryName recognises both of their
 * suffixes. recoverAside has to settle a path before exchangeByRenamingAside is used on it again,
 * because the fallback refuses to start while an aside exists.
 */
#include "platform/sys/DurableFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

namespace fs = std::filesystem;

// Byte limit of one file name. Generated names are one dot, plus the shortened name, plus a
// suffix, so each cut leaves room for the dot and the suffix.
constexpr size_t kNameMax = 255;
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::string_view kAsideSuffix = ".aside";

Error fileError(int code, const fs::path& file, const char* what) {
    Error error = Error::make("FileIO", code,
                              std::string(what) + " " + file.string() + ": " + std::strerror(code));
    error.userInfo["path"] = file.string();
    return error;
}

// Opens the path read-only because fsync needs only a descriptor and a folder cannot be opened for
// writing. The flags argument adds O_DIRECTORY for folders.
std::optional<Error> syncPath(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) return fileError(errno, path, "cannot open");
    const bool synced = ::fsync(fd) == 0;
    // errno is saved before close, which may overwrite it. The descriptor is closed whether or not
    // fsync succeeded.
    const int code = errno;
    ::close(fd);
    if (!synced) return fileError(code, path, "cannot flush");
    return std::nullopt;
}

// Uses lstat, so a dangling symlink counts as existing: the rename steps act on the name itself,
// not on what it points to.
bool pathExists(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// The file name cut to at most `limit` bytes, never inside a UTF-8 sequence.
std::string cutName(const std::string& name, size_t limit) {
    if (name.size() <= limit) return name;
    size_t end = limit;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut falls at the start of a
    // character. For example, with a two-byte character at bytes 3 and 4 and a limit of 4, name[4]
    // is a continuation byte, so end becomes 3 and 3 bytes are kept.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

std::string randomTag() {
    // One generator per thread, seeded once from random_device, so concurrent callers share no
    // state.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char tag[17];
    // 64 random bits become 16 hex digits; the 17th byte is the terminator.
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(random()));
    return tag;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

std::optional<Error> DurableFiles::syncFile(const fs::path& file) { return syncPath(file, 0); }

std::optional<Error> DurableFiles::syncFolder(const fs::path& folder) {
    return syncPath(folder, O_DIRECTORY);
}

std::optional<Error> DurableFiles::exchange(const fs::path& first, const fs::path& second) {
    if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0)
        return std::nullopt;
    const int code = errno;
    // File systems without the atomic swap refuse it in one of these ways.
    if (code == EINVAL || code == ENOSYS || code == EOPNOTSUPP)
        return exchangeByRenamingAside(first, second);
    return fileError(code, second, "cannot exchange");
}

std::optional<Error> DurableFiles::exchangeByRenamingAside(const fs::path& first,
                                                           const fs::path& second) {
    // Both paths must exist, which is the same rule the atomic exchange enforces.
    if (!pathExists(first)) return fileError(ENOENT, first, "cannot exchange");
    if (!pathExists(second)) return fileError(ENOENT, second, "cannot exchange");
    const fs::path aside = asideName(second);
    // An aside left by an interrupted exchange must be settled first.
    if (pathExists(aside)) return fileError(EEXIST, aside, "cannot rename aside to");
    if (::rename(second.c_str(), aside.c_str()) != 0)
        return fileError(errno, second, "cannot rename aside");
    // If moving first fails, the aside is moved back to second, so second names what it did
    // before.
    if (::rename(first.c_str(), second.c_str()) != 0) {
        const int code = errno;
        ::rename(aside.c_str(), second.c_str());
        return fileError(code, first, "cannot rename");
    }
    // A failure here leaves first missing, second holding first's old contents, and second's old
    // contents at the aside name.
    if (::rename(aside.c_str(), first.c_str()) != 0)
        return fileError(errno, aside, "cannot rename back");
    return std::nullopt;
}

// The leading dot hides the aside. The cut keeps at most 255 - 1 - 6 = 248 bytes, so a 300-byte
// name gives an aside name of exactly 255 bytes.
fs::path DurableFiles::asideName(const fs::path& path) {
    const std::string name = "." +
                             cutName(path.filename().string(), kNameMax - 1 - kAsideSuffix.size()) +
                             std::string(kAsideSuffix);
    return path.parent_path() / name;
}

Expected<bool> DurableFiles::recoverAside(const fs::path& path) {
    const fs::path aside = asideName(path);
    // With no aside there is nothing to settle, and the answer is false.
    if (!pathExists(aside)) return false;
    if (!pathExists(path)) {
        if (::rename(aside.c_str(), path.c_str()) != 0)
            return fileError(errno, aside, "cannot restore");
        return true;
    }
    std::error_code error;
    // Uses remove_all because the aside may be a folder as well as a file.
    fs::remove_all(aside, error);
    if (error) return fileError(error.value(), aside, "cannot remove");
    return true;
}

fs::path DurableFiles::temporarySibling(const fs::path& path) {
    // The tag is a dot, 16 hex digits and ".tmp", which is 21 bytes, so the cut keeps at most 255
    // - 1 - 21 = 233 bytes of the original name.
    const std::string tag = "." + randomTag() + std::string(kTemporarySuffix);
    const std::string name =
        "." + cutName(path.filename().string(), kNameMax - 1 - tag.size()) + tag;
    return path.parent_path() / name;
}

bool DurableFiles::isTemporaryName(const fs::path& name) {
    const std::string text = name.filename().string();
    // A name without a leading dot is never one of these; ".." passes this test but fails both
    // suffix checks.
    if (text.size() < 2 || text[0] != '.') return false;
    return endsWith(text, kTemporarySuffix) || endsWith(text, kAsideSuffix);
}

Expected<fs::path> DurableFiles::createTemporarySiblingFolder(const fs::path& path) {
    // Each attempt draws a fresh random name. Only a collision (EEXIST) leads to another try, up
    // to 16 times.
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path folder = temporarySibling(path);
        // mkdir fails rather than reuse an existing entry, so a returned folder was newly made by
        // this call. The mode 0777 is narrowed by the umask.
        if (::mkdir(folder.c_str(), 0777) == 0) return folder;
        if (errno != EEXIST) return fileError(errno, folder, "cannot make");
    }
    return fileError(EEXIST, path, "cannot find a free temporary name beside");
}

} // namespace sys
