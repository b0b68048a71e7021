/*
 * Builds the single row table on first use by joining each group function's rows in order, then
 * indexes them by class name. all and rowNamed both read through table().
 */
#include "brushlib/BrushRows.h"

#include "brushlib/definitions/BrushRowGroups.h"

#include <string>
#include <unordered_map>

namespace {

struct RowTable {
    std::vector<BrushRow> rows;
    std::unordered_map<std::string_view, const BrushRow*> byName;

    RowTable() {
        for (auto group :
             {namedWritingRows, writingSeriesRows, namedWatercolourRows, watercolourSeriesRows,
              airAndPowderRows, patternRows, toolRows, storedWetWatercolourRows, storedOtherRows}) {
            auto part = group();
            rows.insert(rows.end(), std::make_move_iterator(part.begin()),
                        std::make_move_iterator(part.end()));
        }
        // The names point into the rows, which no longer move.
        for (const auto& row : rows)
            byName.emplace(row.className, &row);
    }
};

const RowTable& table() {
    // A function-local static is initialised once, even when threads race to use it first.
    static const RowTable instance;
    return instance;
}

} // namespace

const std::vector<BrushRow>& BrushRows::all() { return table().rows; }

const BrushRow* BrushRows::rowNamed(std::string_view className) {
    const auto& names = table().byName;
    const auto found = names.find(className);
    // A name that no row has gives nullptr.
    return found == names.end() ? nullptr : found->second;
}
