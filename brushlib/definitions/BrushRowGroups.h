#pragma once

// The brush definitions, one source per group. Each function builds its
// rows afresh; BrushRows keeps the one copy the program uses.

#include "brushlib/BrushRow.h"

#include <vector>

// A row names only the fields its definition sets; every other field keeps
// its default, which is the point of writing rows with designated fields.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

std::vector<BrushRow> namedWritingRows();
std::vector<BrushRow> writingSeriesRows();
std::vector<BrushRow> namedWatercolourRows();
std::vector<BrushRow> watercolourSeriesRows();
std::vector<BrushRow> airAndPowderRows();
std::vector<BrushRow> patternRows();
std::vector<BrushRow> toolRows();
std::vector<BrushRow> storedWetWatercolourRows();
std::vector<BrushRow> storedOtherRows();
