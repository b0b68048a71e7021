#pragma once

#include <compare>
#include <cstdint>

namespace ui {

// An item of a sectioned list: its section and its place in it. Lists of
// one section use the item (or row) alone.
struct IndexPath {
    int64_t section = 0;
    int64_t item = 0;

    static constexpr IndexPath forItem(int64_t item, int64_t section = 0) {
        return {section, item};
    }
    static constexpr IndexPath forRow(int64_t row, int64_t section = 0) { return {section, row}; }
    [[nodiscard]] constexpr int64_t row() const { return item; }
    friend constexpr auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

} // namespace ui
