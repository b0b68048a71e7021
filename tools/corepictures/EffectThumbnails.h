#pragma once

// The effect strip's thumbnails, 236 × 192 JPEG: every effect the user is
// offered run by the effect graph over the sample painting cut to 59:48,
// then brought to the thumbnail's size; "filter_thumbnail" (the strip's
// reset entry) is the cut painting itself. Needs the shared GL context with
// the effect graph built.

#include "platform/gfx/Image.h"

#include <string>
#include <vector>

namespace corepictures {

inline constexpr int kThumbnailWidth = 236;
inline constexpr int kThumbnailHeight = 192;
inline constexpr const char* kResetThumbnail = "filter_thumbnail";

// The sample painting cut to 59:48 (twice the thumbnail's size), below its
// lettering.
[[nodiscard]] gfx::ImagePtr thumbnailSource();

// The effect graph's output of the project over the source, at the source's
// size; nullptr when the project gives nothing.
[[nodiscard]] gfx::ImagePtr effectOutput(const std::string& project, const gfx::ImagePtr& source);

// The thumbnail of a project of the effect list, or of the reset entry.
[[nodiscard]] gfx::ImagePtr effectThumbnail(const std::string& name);

// The effect list's projects, then the reset entry.
[[nodiscard]] std::vector<std::string> thumbnailNames();

} // namespace corepictures
