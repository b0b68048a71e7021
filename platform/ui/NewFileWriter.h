#pragma once

#include "platform/sys/Error.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace ui {

// Writes bytes as a new file "name.extension" in a folder (made when
// missing), never replacing a file: when the name is taken, " 2", " 3", …
// is added. The file appears whole or not at all (written aside, then
// linked into place). The name must be a plain file name.
sys::Expected<std::filesystem::path> writeNewFile(const std::filesystem::path& folder,
                                                  std::string_view name, std::string_view extension,
                                                  std::span<const uint8_t> bytes);

} // namespace ui
