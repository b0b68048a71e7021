#pragma once

// Finds the labels a person sees cut: shown labels whose text (after any
// shrinking the label allows) does not fit their bounds. Layout tests run
// it over a whole screen.

#include "platform/ui/Forward.h"

#include <string>
#include <vector>

namespace ui {

// The texts of the cut labels in the tree under root, in tree order.
// Hidden or fully transparent views and everything under them, and labels
// of no size, are skipped.
[[nodiscard]] std::vector<std::string> cutLabelTexts(const View& root);

} // namespace ui
