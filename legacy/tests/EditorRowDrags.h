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

// Drags that make the soft 100 px eraser scatter its stamps: Angle 140
// points to the right, Jitter 140 to the left and Scatter 140 to the right,
// each with the value its row (of the stroke group) shows afterwards.
struct ShownDrag {
    int64_t row;
    double dx;
    const char* shown;
};

inline constexpr ShownDrag kScatteringDrags[] = {{1, 140, "242"}, {3, -140, "33"}, {4, 140, "67"}};

} // namespace editortest
