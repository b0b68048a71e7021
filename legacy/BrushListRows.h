#pragma once

// Which brushes of the active state's list the older brush list shows, and
// where. The catalogue's tool brushes that only the main screen can steer
// (the ruler and compasses guides, the fill bucket and the clearing eraser
// whose flood follows the main screen's fill mode, the roller paint and
// cutter outlines, the gradient and text overlays, the shapes) are left
// out: on the older screen they would paint nothing or flood the whole
// layer at the first stroke. The plain eraser stays: choosing it turns the
// older screen's eraser tool on. Rows keep the list's order.

#include <cstdint>
#include <optional>
#include <vector>

class WDBrush;

// Whether the older screen can paint (or erase) with the brush.
[[nodiscard]] bool olderScreenSteers(const WDBrush& brush);
// The list positions of the brushes the older list shows, in list order.
[[nodiscard]] std::vector<uint64_t> shownBrushIndices();
// The row of the brush at a list position; none when it is not shown.
[[nodiscard]] std::optional<uint64_t> rowOfBrushIndex(uint64_t index);
// The list position of the brush a row shows; none past the last row.
[[nodiscard]] std::optional<uint64_t> brushIndexOfRow(uint64_t row);
