/*
 * Implements whole-file reading by delegating to readRegularFile, and implements both writers on
 * one helper, replaceAtomically. That helper creates a unique temporary beside the target with
 * mkostemp, lets a callback fill it, flushes and closes it, and then renames it over the target.
 * Each failure after the temporary exists closes the temporary if it is still open and unlinks it.
 * The callbacks report a failure as an errno paired with a message, which becomes an Error in the
 * domain "FileIO".
 */
#include "platform/sys/FileIO.h"
#include "platform/sys/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace sys {

namespace {

constexpr const char* kDomain = "FileIO";

Error systemError(int code, const std::filesystem::path& file, const char* what) {
    return Error::make(kDomain, code,
                       std::string(what) + " " + file.string() + ": " + std::strerror(code));
}

} // namespace

Expected<std::string> FileIO::read(const std::filesystem::path& file) {
    return readRegularFile(file);
}

namespace {

// Every byte written, or the errno of the failure (0 on success).
int writeAll(int fd, const char* bytes, std::size_t size) {
    std::size_t written = 0;
    // write may accept fewer bytes than asked, so the loop resumes after the last byte written.
    // EINTR repeats the same call.
    while (written < size) {
        const ssize_t count = ::write(fd, bytes + written, size - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<std::size_t>(count);
    }
    return 0;
}

// A temporary file in the same folder, filled by `fill` (which answers the
// errno of a failure and what failed, or nothing), flushed and renamed over
// file.
template <class Fill>
std::optional<Error> replaceAtomically(const std::filesystem::path& file, Fill fill) {
    // The temporary sits in the target's folder, so the final rename stays within one file system.
    // mkostemp replaces the six X's in place with a unique suffix and creates the file with mode
    // 0600.
    std::string temporary = file.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return systemError(errno, file, "cannot create a temporary file for");
    auto abandon = [&](int code, const char* what) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return systemError(code, file, what);
    };
    if (const auto failed = fill(fd)) return abandon(failed->first, failed->second);
    // The flush comes before the rename, so the new name never points at data still unwritten.
    if (::fsync(fd) != 0) return abandon(errno, "cannot flush");
    // A failed close is handled outside abandon, because abandon would close the descriptor a
    // second time.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return systemError(code, file, "cannot close");
    }
    // rename replaces the target in one step; if it fails, the old file is left as it was.
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return systemError(code, file, "cannot replace");
    }
    return std::nullopt;
}

using Failure = std::optional<std::pair<int, const char*>>;

} // namespace

std::optional<Error> FileIO::writeAtomically(const std::filesystem::path& file,
                                             std::string_view bytes) {
    return replaceAtomically(file, [&](int fd) -> Failure {
        if (const int code = writeAll(fd, bytes.data(), bytes.size()))
            return {{code, "cannot write"}};
        return std::nullopt;
    });
}

std::optional<Error> FileIO::copyAtomically(const OpenRegularFile& source,
                                            const std::filesystem::path& file) {
    return replaceAtomically(file, [&](int fd) -> Failure {
        char buffer[65536];
        for (off_t at = 0;;) {
            // pread reads at an explicit offset, so the source descriptor's own file position is
            // neither used nor moved. The copy ends at the first read that returns zero bytes.
            const ssize_t count = ::pread(source.descriptor(), buffer, sizeof buffer, at);
            if (count == 0) return std::nullopt;
            if (count < 0) {
                // An interrupted read is retried at the same offset.
                if (errno == EINTR) continue;
                return {{errno, "cannot read the file copied to"}};
            }
            if (const int code = writeAll(fd, buffer, std::size_t(count)))
                return {{code, "cannot write"}};
            at += count;
        }
    });
}

} // namespace sys
