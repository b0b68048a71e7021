// The bottom tool bar, its tool buttons and the brush choice.

#include "app/PXCanvasViewController.h"

void PXCanvasViewController::initBottomBtns(gfx::Size /*size*/) {}

void PXCanvasViewController::didSelectBrush(const std::shared_ptr<WDBrush>& /*brush*/) {}

void PXCanvasViewController::loadBrushPreview(const std::shared_ptr<WDBrush>& /*brush*/,
                                              int64_t /*index*/) {}

void PXCanvasViewController::selectToolButtonsForToolType(int64_t /*toolType*/) {}
