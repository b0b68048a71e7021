#pragma once

// The one copy of the 208 brush definition rows, made on first use and
// kept for the process: the catalogue's and the stored-only definitions,
// found by their class names.

#include "brushlib/BrushRow.h"

#include <string_view>
#include <vector>

class BrushRows {
public:
    // Every row, group by group.
    [[nodiscard]] static const std::vector<BrushRow>& all();
    // The row of the class name; nullptr for a name no definition has.
    [[nodiscard]] static const BrushRow* rowNamed(std::string_view className);
};
