#pragma once

// A picture button of the export panel that can carry a check mark in its
// lower right corner.

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <memory>

class WDImageButton : public ui::Button {
public:
    // A button of the picture's size showing it.
    static std::shared_ptr<WDImageButton> imageButtonWithImage(const gfx::ImagePtr& image);
    explicit WDImageButton(const gfx::Rect& frame = {}) : ui::Button(frame) {}

    [[nodiscard]] bool marked() const { return marked_; }
    void setMarked(bool marked);
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& markView() const { return markView_; }

private:
    bool marked_ = false;
    std::shared_ptr<ui::ImageView> markView_;
};
