#include "platform/sys/FileIO.h"
#include "platform/sys/RegularFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

Expected<std::string> readRegularFile(const std::filesystem::path& file,
                                      const FileReadLimits& limits) {
    // Non-blocking, so that opening a FIFO with no writer returns at once;
    // its type is then refused before anything waits on it.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (limits.followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(file.c_str(), flags);
    if (fd < 0) return systemError(errno, file, "cannot open");
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int code = errno;
        ::close(fd);
        return systemError(code, file, "cannot examine");
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return Error::make(kDomain, EINVAL,
                           "cannot read " + file.string() + ": not a regular file");
    }
    const std::size_t most = limits.mostBytes.value_or(SIZE_MAX);
    if (static_cast<std::uintmax_t>(status.st_size) > most) {
        ::close(fd);
        return Error::make(kDomain, EFBIG,
                           "cannot read " + file.string() + ": larger than " +
                               std::to_string(most) + " bytes");
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return systemError(code, file, "cannot read");
        }
        // A file that grows while it is read is held to the same limit.
        if (static_cast<std::size_t>(count) > most - bytes.size()) {
            ::close(fd);
            return Error::make(kDomain, EFBIG,
                               "cannot read " + file.string() + ": larger than " +
                                   std::to_string(most) + " bytes");
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

std::optional<Error> FileIO::writeAtomically(const std::filesystem::path& file,
                                             std::string_view bytes) {
    std::string temporary = file.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return systemError(errno, file, "cannot create a temporary file for");
    auto abandon = [&](int code, const char* what) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return systemError(code, file, what);
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return abandon(errno, "cannot write");
        }
        written += static_cast<std::size_t>(count);
    }
    if (::fsync(fd) != 0) return abandon(errno, "cannot flush");
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return systemError(code, file, "cannot close");
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return systemError(code, file, "cannot replace");
    }
    return std::nullopt;
}

} // namespace sys
