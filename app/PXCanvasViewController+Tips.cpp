// Tips: a short centred message that fades out.

#include "app/PXCanvasViewController.h"

void PXCanvasViewController::showTip(const std::string& text) { lastTip_ = text; }

void PXCanvasViewController::showSharedTip(const std::string& text) { lastTip_ = text; }
