#pragma once

// Reading a file that came from outside: only a regular file, and only
// within a stated size. A FIFO, socket or device is refused at once (opened
// without blocking, its type checked before a byte is read), since reading
// one may never end or never stop.

#include "platform/sys/Error.h"

#include <cstddef>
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

// The file's bytes; the error (domain "FileIO") has the errno of the
// failure as its code: ENOENT for a missing file, EINVAL for one that is
// not a regular file, EFBIG for one past the limit.
[[nodiscard]] Expected<std::string> readRegularFile(const std::filesystem::path& file,
                                                    const FileReadLimits& limits = {});

} // namespace sys
