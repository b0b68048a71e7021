#pragma once

// Reading a file that came from outside: only a regular file, and only
// within a stated size. A FIFO, socket or device is refused at once (opened
// without blocking, its type checked before a byte is read), since reading
// one may never end or never stop.

#include "platform/sys/Error.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace sys {

struct FileReadLimits {
    // Larger files are refused before they are read (EFBIG).
    std::optional<std::size_t> mostBytes;
    // A link as the file's last component is refused (ELOOP) when false.
    bool followLinks = true;
};

// A regular file open for reading; the descriptor is closed with it.
class OpenRegularFile {
public:
    OpenRegularFile(int descriptor, std::uint64_t size) : fd_(descriptor), size_(size) {}
    ~OpenRegularFile();
    OpenRegularFile(OpenRegularFile&& other) noexcept;
    OpenRegularFile& operator=(OpenRegularFile&& other) noexcept;
    OpenRegularFile(const OpenRegularFile&) = delete;
    OpenRegularFile& operator=(const OpenRegularFile&) = delete;

    [[nodiscard]] int descriptor() const { return fd_; }
    // The size when the file was opened.
    [[nodiscard]] std::uint64_t size() const { return size_; }
    // Hands the descriptor over: the caller closes it.
    [[nodiscard]] int release();

private:
    int fd_;
    std::uint64_t size_;
};

// The one way a file handed over by a person or another program is opened:
// without waiting (a FIFO with no writer would hold the open for good), its
// type checked before anything reads it. The error (domain "FileIO") has the
// errno of the failure as its code: ENOENT for a missing file, EINVAL for
// one that is not a regular file, EFBIG for one past the limit; its
// "reason" says why in words ("it is a FIFO (a named pipe), not a regular
// file") and its "path" names the file.
[[nodiscard]] Expected<OpenRegularFile> openRegularFile(const std::filesystem::path& file,
                                                        const FileReadLimits& limits = {});

// The file's bytes, opened as openRegularFile opens it; a file that grows
// while it is read is held to the same limit.
[[nodiscard]] Expected<std::string> readRegularFile(const std::filesystem::path& file,
                                                    const FileReadLimits& limits = {});

} // namespace sys
