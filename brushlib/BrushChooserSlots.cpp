/*
 * Puts a chosen brush into the active state's slot for its tool type. A null brush or an unknown
 * type leaves every slot unchanged.
 */
#include "brushlib/BrushChooserSlots.h"

#include "brush/WDActiveState.h"

namespace BrushChooserSlots {

void makeCurrent(const std::shared_ptr<WDBrush>& brush, int32_t toolType) {
    if (!brush) return;
    auto& state = WDActiveState::sharedInstance();
    switch (toolType) {
    case 0:
        state.setCurrentBasedBrush(brush);
        break;
    case 1:
        state.setCurrentEraserBrush(brush);
        break;
    case 2:
        state.setCurrentSmudgeBrush(brush);
        break;
    case 3:
        state.setCurrentAssistTool(brush);
        break;
    default:
        break;
    }
}

} // namespace BrushChooserSlots
