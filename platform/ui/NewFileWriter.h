#pragma once

#include "platform/sys/Error.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace ui {

// How new files are named: "Name.ext", then "Name 2.ext", "Name 3.ext"…;
// or always numbered, "Name 1.ext", "Name 2.ext"…
enum class FileNumbering { WhenTaken, Always };

// Writes bytes as a new file in a folder (made when missing), never
// replacing a file: the first free name of the numbering is taken. The file
// appears whole or not at all (written aside, then linked into place). The
// name must be a plain file name.
sys::Expected<std::filesystem::path>
writeNewFile(const std::filesystem::path& folder, std::string_view name, std::string_view extension,
             std::span<const uint8_t> bytes, FileNumbering numbering = FileNumbering::WhenTaken);

} // namespace ui
