#pragma once

// A contact sheet for a person to look over: each picture shrunk to fit its
// cell (never enlarged) on a mid grey that neither a dark nor a white
// picture disappears into, its name under it.

#include "platform/gfx/Image.h"

#include <string>
#include <vector>

namespace corepictures {

struct SheetEntry {
    std::string name;
    gfx::ImagePtr image;
};

[[nodiscard]] gfx::ImagePtr pictureSheet(const std::vector<SheetEntry>& entries, int cell,
                                         int columns);

} // namespace corepictures
