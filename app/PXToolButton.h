#pragma once

// A button of the bottom tool bar; its tag holds the brush type it stands
// for.

#include "platform/ui/Button.h"

class PXToolButton : public ui::Button {
public:
    using ui::Button::Button;
};
