#pragma once

#include "platform/sys/Error.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

// What a read accepts beyond "a regular file": a FIFO, socket or device is
// always refused at once (opened without blocking, its type checked before
// a byte is read), since reading one may never end or never stop.
struct FileReadLimits {
    // Larger files are refused before they are read (EFBIG).
    std::optional<std::size_t> mostBytes;
    // A link as the file's last component is refused (ELOOP) when false.
    bool followLinks = true;
};

// Whole-file reading and atomic replacement.
class FileIO {
public:
    using ReadLimits = FileReadLimits;

    // The file's bytes; the error's code is the errno of the failure
    // (ENOENT for a missing file, EINVAL for one that is not a regular file,
    // EFBIG for one over the limit).
    [[nodiscard]] static Expected<std::string> read(const std::filesystem::path& file,
                                                    const ReadLimits& limits = {});

    // Writes bytes to a temporary file in the same folder, flushes it and
    // renames it over file, so that readers see the old or the new
    // contents, never a mix. The new file is readable by its owner only
    // (mode 0600). Answers the error, or nothing on success.
    [[nodiscard]] static std::optional<Error> writeAtomically(const std::filesystem::path& file,
                                                              std::string_view bytes);
};

} // namespace sys
