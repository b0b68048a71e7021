#include "platform/ui/PhotoLibrary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ui {

namespace {

constexpr int kMaxAttempts = 100000;

sys::Error libraryError(int code, std::string description) {
    return sys::Error::make("PhotoLibrary", code, std::move(description));
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::filesystem::path PhotoLibrary::folder() {
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR");
        pictures && std::filesystem::path(pictures).is_absolute())
        return std::filesystem::path(pictures) / "Pentimo";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/") / "Pictures" / "Pentimo";
}

sys::Expected<std::filesystem::path> PhotoLibrary::saveImage(const gfx::Image& image) {
    auto bytes = image.encodePNG();
    if (!bytes) return bytes.error();
    const auto directory = folder();
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) return libraryError(1, "cannot make " + directory.string() + ": " + error.message());
    for (int n = 1; n <= kMaxAttempts; ++n) {
        const auto path = directory / ("Pentimo " + std::to_string(n) + ".png");
        // O_EXCL: an existing file (or link) is never opened, so never
        // overwritten.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return libraryError(2, "cannot create " + path.string() + ": " + std::strerror(errno));
        }
        const bool ok = writeAll(fd, bytes.value());
        const bool closed = ::close(fd) == 0;
        if (!ok || !closed) {
            std::filesystem::remove(path, error);
            return libraryError(3, "cannot write " + path.string());
        }
        return path;
    }
    return libraryError(4, "no free file name in " + directory.string());
}

} // namespace ui
