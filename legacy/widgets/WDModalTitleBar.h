#pragma once

// The title bar of a modal panel: a navigation bar whose chosen corners
// are rounded. Placed in interface files.

#include "platform/ui/NavigationBar.h"

#include <memory>

class WDModalTitleBar : public ui::NavigationBar {
public:
    explicit WDModalTitleBar(const gfx::Rect& frame = {});
    // As an interface file makes it: see-through around the bar.
    static std::shared_ptr<WDModalTitleBar> createFromInterfaceFile(const gfx::Rect& frame);

    [[nodiscard]] float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float radius);
    // A mask of gfx::RectCorner.
    [[nodiscard]] unsigned roundedCorners() const { return roundedCorners_; }
    void setRoundedCorners(unsigned corners);
    [[nodiscard]] bool hadRoundedCorners() const {
        return cornerRadius_ > 0 && roundedCorners_ != 0;
    }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    float cornerRadius_ = 0;
    unsigned roundedCorners_ = 0;
};
