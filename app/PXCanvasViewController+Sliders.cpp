// The brush size and opacity sliders.

#include "app/PXCanvasViewController.h"

void PXCanvasViewController::initSliders(gfx::Size /*size*/) {}

void PXCanvasViewController::setIsShowSlider(bool show) { isShowSlider_ = show; }

void PXCanvasViewController::sliderShouldHideWithPoint(gfx::Point /*point*/) {}

void PXCanvasViewController::updateBrushSliders() {}

void PXCanvasViewController::setSlidersColor(const std::shared_ptr<WDColor>& /*color*/) {}
