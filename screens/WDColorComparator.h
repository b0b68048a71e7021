#pragma once

// The old-and-new colour view at the middle of the full picker's hue ring:
// the old colour in a circle at the upper left, the new colour in a larger
// circle over the lower right, parted by a transparent ring. A tap reports
// the colour under the touch-down to the action; a drag carries it out as
// a chip.
//
// Made with create(), which builds the shadow overlay.

#include "screens/WDColorSourceView.h"

#include <functional>
#include <memory>

class WDColor;
namespace ui {
class ImageView;
}

class WDColorComparator : public WDColorSourceView {
public:
    // Called with the comparator when a touch ends without moving. The
    // owner captures itself weakly.
    using Action = std::function<void(WDColorComparator& sender)>;

    static constexpr int kCheckerSize = 8;
    static constexpr double kRingWidth = 4;

    explicit WDColorComparator(const gfx::Rect& frame);
    static std::shared_ptr<WDColorComparator> create(const gfx::Rect& frame);

    [[nodiscard]] const std::shared_ptr<WDColor>& initialColor() const { return initialColor_; }
    // Stores the old colour without redrawing.
    void setInitialColor(std::shared_ptr<WDColor> color);
    // Stores the old colour and redraws.
    void setOldColor(std::shared_ptr<WDColor> color);
    [[nodiscard]] const std::shared_ptr<WDColor>& currentColor() const { return currentColor_; }
    void setCurrentColor(std::shared_ptr<WDColor> color);
    // The sender's colour becomes the new colour.
    void takeColorFrom(const WDColorSourceView& sender);
    void setAction(Action action) { action_ = std::move(action); }

    // The colour under the last touch-down.
    [[nodiscard]] std::shared_ptr<WDColor> color() const override { return tappedColor_.lock(); }
    [[nodiscard]] const gfx::Rect& leftCircle() const { return leftCircle_; }
    [[nodiscard]] const gfx::Rect& rightCircle() const { return rightCircle_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& shadowOverlay() const {
        return shadowOverlay_;
    }

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void buildShadowOverlay();

    gfx::Rect leftCircle_, rightCircle_;
    Action action_;
    std::weak_ptr<WDColor> tappedColor_;
    std::shared_ptr<WDColor> initialColor_;
    std::shared_ptr<WDColor> currentColor_;
    std::shared_ptr<ui::ImageView> shadowOverlay_;
};
