#pragma once

// The white frame of a hue indicator, drawn over its colour square with a
// soft shadow.

#include "platform/ui/View.h"

#include <memory>

class WDHueIndicator;

class WDHueIndicatorOverlay : public ui::View {
public:
    explicit WDHueIndicatorOverlay(const gfx::Rect& frame = {});

    [[nodiscard]] std::shared_ptr<WDHueIndicator> indicator() const { return indicator_.lock(); }
    void setIndicator(const std::shared_ptr<WDHueIndicator>& indicator) { indicator_ = indicator; }
    // The frame with its tip and the window onto the colour square, filled
    // with the even-odd rule.
    [[nodiscard]] gfx::Path framePath() const;

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::weak_ptr<WDHueIndicator> indicator_;
};
