// The modal placements and transforms: a photo, the scissor slice, a layer,
// the pen path or the selection area is moved in the full transform overlay
// and committed or dropped.

#include "canvas/WDCanvas.h"

#include "canvas/WDCanvasController.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

void WDCanvas::beginScissorCutSlicePlacement() {
    layerPlacementMode_ = true;
    drawView();
}

void WDCanvas::cancelScissorCutSlicePlacement() {
    layerPlacementMode_ = false;
    if (painting_) {
        if (const auto& mask = painting_->maskLayer()) {
            mask->clearLayerWithoutUndo();
            mask->setTransform(gfx::AffineTransform::identity());
        }
    }
    shapeView_->scissorDone();
    drawView();
    if (auto controller = controller_.lock()) {
        controller->setShowScissorTool(false);
        controller->showInterface();
    }
}
