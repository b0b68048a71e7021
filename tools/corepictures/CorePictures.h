#pragma once

// Every picture this build step makes with the program's own code: one
// entry per file, the name the system asks for, the file under the
// resources folder, the contact sheet it is shown on and how to make it.

#include "platform/gfx/Image.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corepictures {

struct CorePicture {
    std::string name;
    std::string file; // relative to the resources folder
    bool jpeg = false;
    std::string sheet; // the contact sheet that shows it
    std::function<gfx::ImagePtr()> make;
};

// In a fixed order: the shape pictures, the help pictures, the effect
// thumbnails. Some need the shared GL context current.
[[nodiscard]] std::vector<CorePicture> corePictures();

// The encoded bytes of a picture; an error when it could not be made.
[[nodiscard]] sys::Expected<std::vector<uint8_t>> encodePicture(const CorePicture& picture,
                                                                const gfx::ImagePtr& image);

// Writes bytes whole into the resources folder (never half a file), readable
// by everyone as the other resources are. Answers the error, if any.
[[nodiscard]] std::optional<std::string> writeResource(const std::filesystem::path& file,
                                                       const std::vector<uint8_t>& bytes);

} // namespace corepictures
