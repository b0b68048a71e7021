#pragma once

#include "platform/gfx/Image.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ui {

// One thing handed to the share sheet or the document menu.
struct SharedItem {
    enum class Kind { Image, Data, File, Text, URL };
    Kind kind = Kind::Text;
    gfx::ImagePtr image;
    std::vector<uint8_t> data;
    std::filesystem::path file;
    // Text and URLs; for images and data, the file name to use.
    std::string text;

    static SharedItem withImage(gfx::ImagePtr image, std::string name = "Pentimo");
    // The name carries the extension ("Painting.psd").
    static SharedItem withData(std::vector<uint8_t> data, std::string name);
    static SharedItem withFile(std::filesystem::path file);
    static SharedItem withText(std::string text);
    static SharedItem withURL(std::string url);
};

} // namespace ui
