#pragma once

// The active state's slot a chooser fills for a tool type.

#include <cstdint>
#include <memory>

class WDBrush;

namespace BrushChooserSlots {

// Makes the brush the current one of the slot of the tool type: 0 painting
// brush, 1 eraser, 2 smudge tool, 3 assist tool; any other changes nothing.
void makeCurrent(const std::shared_ptr<WDBrush>& brush, int32_t toolType);

} // namespace BrushChooserSlots
