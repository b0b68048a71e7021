#pragma once

// Everything the generator writes: one entry per file, with the name the
// system asks for, the file it lives in under the resources folder and how
// to make its bytes.

#include "platform/gfx/Image.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace resgen {

enum class Encoding {
    PNG,
    JPEG,
};

struct Resource {
    std::string name; // as the system asks for it
    std::string file; // relative to the resources folder
    Encoding encoding = Encoding::PNG;
    std::function<gfx::ImagePtr()> make;
    // The contact sheet that shows it; empty: the general one.
    std::string sheet = {};
};

// In a fixed order: tips, patterns, grains, the oil exemplar atlases, the
// Voronoi seed map.
[[nodiscard]] const std::vector<Resource>& allResources();

// The encoded bytes of a resource.
[[nodiscard]] sys::Expected<std::vector<uint8_t>> encode(const Resource& resource);

} // namespace resgen
