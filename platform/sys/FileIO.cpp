#include "platform/sys/FileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return systemError(errno, file, "cannot open");
    std::string bytes;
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
