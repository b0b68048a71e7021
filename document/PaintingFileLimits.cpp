/*
 * Carries out the checked reads the limits are kept by: a painting's file read only as a regular
 * file, not through a link and capped at a byte count; painting.json parsed under the string and
 * container caps; and a folder test that does not follow links.
 */
#include "document/PaintingFileLimits.h"

#include "platform/sys/JSON.h"
#include "platform/sys/RegularFile.h"

#include <cerrno>

namespace PaintingFileLimits {

sys::Expected<std::string> readFile(const std::filesystem::path& file, std::size_t mostBytes) {
    return sys::readRegularFile(file, {.mostBytes = mostBytes, .followLinks = false});
}

sys::Expected<sys::Value> parseRoot(std::string_view text) {
    // The size is checked before any parsing, so oversized text costs no parse and fails under
    // domain "JSON" with EFBIG.
    if (text.size() > kMostRootBytes)
        return sys::Error::make(
            "JSON", EFBIG, "the text is larger than " + std::to_string(kMostRootBytes) + " bytes");
    return sys::JSON::parse(
        text, {.longestString = kLongestString, .mostEntries = kMostContainerEntries});
}

bool isRealFolder(const std::filesystem::path& folder) {
    std::error_code code;
    // symlink_status looks at the entry itself, so a link to a folder is not a directory here, and
    // a failed lookup yields no directory either, so the answer is false.
    return std::filesystem::symlink_status(folder, code).type() ==
           std::filesystem::file_type::directory;
}

} // namespace PaintingFileLimits
