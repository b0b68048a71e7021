#pragma once

// Where the person keeps pictures: the desktop's pictures folder, as the
// XDG user directories name it.

#include <filesystem>
#include <optional>
#include <string_view>

namespace ui {

// The XDG_PICTURES_DIR entry of the text of a user-dirs.dirs file, whose
// lines read XDG_PICTURES_DIR="$HOME/Pictures" (a folder in the home
// folder) or XDG_PICTURES_DIR="/some/where" (an absolute path), with
// backslash escapes inside the quotes. The last entry counts, as where the
// file is read by a shell; nothing when there is no well-formed entry.
[[nodiscard]] std::optional<std::filesystem::path>
picturesDirFromUserDirs(std::string_view text, const std::filesystem::path& home);

// The person's pictures folder: XDG_PICTURES_DIR from the environment when
// it is absolute, else the entry of $XDG_CONFIG_HOME/user-dirs.dirs (the
// configuration home being ~/.config when that variable is unset or not
// absolute), else ~/Pictures.
[[nodiscard]] std::filesystem::path picturesFolder();

} // namespace ui
