// The six top buttons and the colour fill-mode chooser.

#include "app/PXCanvasViewController.h"

void PXCanvasViewController::initTopBtns(gfx::Size /*size*/) {}

void PXCanvasViewController::initColorFillModeSelectView(gfx::Size /*size*/) {}
