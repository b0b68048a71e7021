#pragma once

// The layout button of the panels' rows (layout 4 with image edge insets);
// its arrangements are TitleTypeButton's.

#include "screens/TitleTypeButton.h"

class PXButton : public TitleTypeButton {
public:
    using TitleTypeButton::TitleTypeButton;

    static std::shared_ptr<PXButton> buttonWithType(ui::ButtonType) { return create({}); }
    static std::shared_ptr<PXButton> create(const gfx::Rect& frame, int titleType = 0) {
        return make<PXButton>(frame, titleType);
    }
};
