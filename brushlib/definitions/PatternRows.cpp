/*
 * Builds the 48 pattern brush rows: patternRows loops over the numbers 0 to 47, and patternRow
 * turns each number into one full row. Every field that depends on the number is derived from it,
 * and every other field is the same in each row.
 */
#include "brushlib/definitions/BrushRowGroups.h"

#include <string>

// The 48 pattern brushes differ only in their number: the pattern image,
// the code, the preview and the number in the name follow from it.

namespace {

constexpr int kPatternCount = 48;

BrushRow patternRow(int number) {
    using namespace brushrow;
    const std::string n = std::to_string(number);
    // For number 7 this gives class PXPattern7, brush type 807, images shuixingbi2 and pattern7,
    // preview b_pattern7 and design image pattern7. Numbers 0 to 47 give brush types 800 to 847,
    // so no two rows of this group share a type.
    return {.className = "PXPattern" + n,
            .brushType = 800 + number,
            .subType = 4,
            .naming = BrushNaming::Numbered,
            .nameKey = "Pattern",
            .patternNumber = number,
            .imageNames = {"shuixingbi2", "pattern" + n},
            .size = {.minimum = 5, .maximum = 130, .value = 50},
            .opacity = {.minimum = 0, .maximum = 1, .value = 1},
            .icon = "b_pattern4",
            .selectedIcon = "b_pattern4",
            .previewName = "b_pattern" + n,
            .designImage = "pattern" + n,
            .defaultColor = rgba(1, 0, 1, 1),
            .statusKey = "Shuixing_UseNumber",
            .isMasaicPattern = true,
            .dry = {intensity(1), angle(0), spacing(0), jitter(0), scatter(0), angleDynamics(1),
                    weightDynamics(0), intensityDynamics(0), alpha(1), weightIsSize(),
                    on(IsTapStamps), on(TrueBlit)}};
}

} // namespace

std::vector<BrushRow> patternRows() {
    std::vector<BrushRow> rows;
    rows.reserve(kPatternCount);
    for (int number = 0; number < kPatternCount; ++number)
        rows.push_back(patternRow(number));
    return rows;
}
