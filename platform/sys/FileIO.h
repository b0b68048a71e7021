#pragma once

#include "platform/sys/Error.h"
#include "platform/sys/RegularFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

// Whole-file reading and atomic replacement.
class FileIO {
public:
    // The file's bytes; the error's code is the errno of the failure
    // (ENOENT for a missing file).
    [[nodiscard]] static Expected<std::string> read(const std::filesystem::path& file);

    // Writes bytes to a temporary file in the same folder, flushes it and
    // renames it over file, so that readers see the old or the new
    // contents, never a mix. The new file is readable by its owner only
    // (mode 0600). Answers the error, or nothing on success.
    [[nodiscard]] static std::optional<Error> writeAtomically(const std::filesystem::path& file,
                                                              std::string_view bytes);
    // The same with the bytes of an open file, copied a piece at a time:
    // the file is never held whole.
    [[nodiscard]] static std::optional<Error> copyAtomically(const OpenRegularFile& source,
                                                             const std::filesystem::path& file);
};

} // namespace sys
