#pragma once

// The drags the older brush editor's rows are tried with, headless and in
// a real window: a knob dragged from a value by a distance along its row.

#include "brush/WDBrush.h"
#include "brush/WDProperty.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace editortest {

struct RowDrag {
    const char* what;
    // The row in the stroke group.
    int64_t row;
    std::shared_ptr<WDProperty> property;
    float start;
    double dx;
};

inline std::vector<RowDrag> rowDrags(const WDBrush& brush) {
    return {
        {"Angle 140 points to the right", 1, brush.angle(), 0, 140},
        {"Intensity 100 points to the left", 0, brush.intensity(), 1, -100},
    };
}

} // namespace editortest
