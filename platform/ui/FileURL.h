#pragma once

// File URLs for paths handed to the application from outside (a file
// dropped on the window, a program argument): "file://" and the absolute
// path, percent-encoded, and back.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

[[nodiscard]] std::string fileURLForPath(const std::filesystem::path& path);
// The local path of a "file:" URL (no host, or "localhost"); nothing for
// any other URL, a relative path or an encoded NUL.
[[nodiscard]] std::optional<std::filesystem::path> pathForFileURL(std::string_view url);

} // namespace ui
