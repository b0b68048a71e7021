#include "legacy/BrushListRows.h"

#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"

#include <algorithm>
#include <array>

namespace {

// The brush types whose strokes the main screen alone turns into a guide,
// an overlay, an outline or a flood.
constexpr std::array<int32_t, 9> kMainScreenTools{
    2080, // ruler
    2081, // compasses
    2002, // fill bucket
    2001, // clearing eraser
    2021, // roller paint
    2040, // cutter
    2083, // gradient
    2070, // text
    2060, // shapes
};

} // namespace

bool olderScreenSteers(const WDBrush& brush) {
    return std::find(kMainScreenTools.begin(), kMainScreenTools.end(), brush.brushType()) ==
           kMainScreenTools.end();
}

std::vector<uint64_t> shownBrushIndices() {
    const auto& state = WDActiveState::sharedInstance();
    std::vector<uint64_t> shown;
    for (uint64_t i = 0; i < state.brushesCount(); ++i)
        if (const auto brush = state.brushAtIndex(i); brush && olderScreenSteers(*brush))
            shown.push_back(i);
    return shown;
}

std::optional<uint64_t> rowOfBrushIndex(uint64_t index) {
    const std::vector<uint64_t> shown = shownBrushIndices();
    const auto found = std::lower_bound(shown.begin(), shown.end(), index);
    if (found == shown.end() || *found != index) return std::nullopt;
    return uint64_t(found - shown.begin());
}

std::optional<uint64_t> brushIndexOfRow(uint64_t row) {
    const std::vector<uint64_t> shown = shownBrushIndices();
    if (row >= shown.size()) return std::nullopt;
    return shown[row];
}
