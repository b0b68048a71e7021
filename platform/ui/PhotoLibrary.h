#pragma once

// The photo library: PNG files in the user's pictures folder,
// $XDG_PICTURES_DIR/Pentimo (an absolute path only), else
// ~/Pictures/Pentimo. Always authorised. Every save makes a new file under a
// new name and never overwrites one that exists.

#include "platform/gfx/Image.h"
#include "platform/sys/Error.h"

#include <filesystem>

namespace ui {

class PhotoLibrary {
public:
    [[nodiscard]] static std::filesystem::path folder();
    // The path of the new file, or the error that kept it from being written.
    static sys::Expected<std::filesystem::path> saveImage(const gfx::Image& image);
};

} // namespace ui
