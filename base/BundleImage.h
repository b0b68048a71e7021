#pragma once

// Bundle images by name, as every part of the system asks for them: the
// file of that name in the resources folder, where a name without an image
// extension means its PNG file ("pencil.2" is "pencil.2.png", while
// "voroni_points2.png" and "thumb.jpg" are used as they stand).

#include "platform/gfx/Image.h"

#include <filesystem>
#include <optional>
#include <string_view>

// The file a name refers to, whether or not it exists; nothing for a name
// that is not a plain file name (empty, "/" or "..", NUL) and so could
// reach outside the resources folder.
[[nodiscard]] std::optional<std::filesystem::path> bundleImagePath(std::string_view name);

// The image, or nullptr when the name is refused, the file is missing or it
// does not decode (a damaged file is logged).
[[nodiscard]] gfx::ImagePtr
bundleImageNamed(std::string_view name, gfx::GreyDecoding grey = gfx::GreyDecoding::ExpandToRGBA);
