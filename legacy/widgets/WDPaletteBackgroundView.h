#pragma once

// The translucent white panel behind an adjustment panel's controls, with
// chosen rounded corners. Touches that land on it go no further.

#include "platform/ui/View.h"

#include <memory>

class WDPaletteBackgroundView : public ui::View {
public:
    explicit WDPaletteBackgroundView(const gfx::Rect& frame = {});
    // As an interface file makes it: see-through around the panel.
    static std::shared_ptr<WDPaletteBackgroundView> createFromInterfaceFile(const gfx::Rect& frame);

    [[nodiscard]] float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float radius) { cornerRadius_ = radius; }
    // A mask of gfx::RectCorner.
    [[nodiscard]] unsigned roundedCorners() const { return roundedCorners_; }
    void setRoundedCorners(unsigned corners) { roundedCorners_ = corners; }
    [[nodiscard]] bool hadRoundedCorners() const {
        return cornerRadius_ > 0 && roundedCorners_ != 0;
    }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    // Taken and kept: nothing behind the panel hears of them.
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override {}
    void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
    void touchesEnded(const ui::TouchSet&, const ui::Event&) override {}

private:
    float cornerRadius_ = 0;
    unsigned roundedCorners_ = 0;
};
