#pragma once

// A custom button showing a bundle picture whose touch-up goes to the main
// screen while the screen lives.

#include "platform/gfx/Geometry.h"
#include "platform/ui/Button.h"

#include <functional>
#include <memory>

class PXCanvasViewController;

using PXScreenButtonAction = std::function<void(PXCanvasViewController&, ui::Button&)>;

std::shared_ptr<ui::Button> screenButton(const std::weak_ptr<PXCanvasViewController>& screen,
                                         const gfx::Rect& frame, const char* image,
                                         PXScreenButtonAction action, int64_t tag = 0);
