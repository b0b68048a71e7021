#pragma once

// The named stamp tips and smudge images, each with the family and the
// settings that give it its look.

#include "tools/resgen/Field.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace resgen {

struct TipRecipe {
    std::string_view name;
    int size;
    std::function<Field(int size, uint32_t seed)> make;
};

// Every tip, in a fixed order. Each draws from a seed made from its name.
[[nodiscard]] const std::vector<TipRecipe>& tipRecipes();

// FNV-1a of the name: a fixed seed per resource.
[[nodiscard]] uint32_t seedFor(std::string_view name);

} // namespace resgen
