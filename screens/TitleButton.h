#pragma once

// The main screen's image-and-title button (the layer panel builds its
// buttons as type 2 with image edge insets); its arrangements are
// TitleTypeButton's.

#include "screens/TitleTypeButton.h"

class TitleButton : public TitleTypeButton {
public:
    using TitleTypeButton::TitleTypeButton;

    static std::shared_ptr<TitleButton> buttonWithType(ui::ButtonType) { return create({}); }
    static std::shared_ptr<TitleButton> create(const gfx::Rect& frame, int titleType = 0) {
        return make<TitleButton>(frame, titleType);
    }
};
