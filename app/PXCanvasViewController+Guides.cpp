// The ruler and the compasses over the canvas.

#include "app/PXCanvasViewController.h"

void PXCanvasViewController::initRuler(gfx::Size /*size*/) {}

void PXCanvasViewController::initCompasses(gfx::Size /*size*/) {}
