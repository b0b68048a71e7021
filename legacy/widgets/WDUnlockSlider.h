#pragma once

// A "slide to edit" slider: dragging the thumb all the way to the right end
// sends value-changed; released anywhere short of it, the thumb slides back.
// Only a drag that starts on the thumb moves it.

#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
class PanGestureRecognizer;
} // namespace ui

class WDUnlockSlider : public ui::Control, public ui::GestureRecognizerDelegate {
public:
    static constexpr double kReturnDuration = 0.1;

    explicit WDUnlockSlider(const gfx::Rect& frame = {});
    // A slider of 256 × 56 points.
    static std::shared_ptr<WDUnlockSlider> unlockSlider();
    static std::shared_ptr<WDUnlockSlider> create(const gfx::Rect& frame);

    [[nodiscard]] const std::shared_ptr<ui::Label>& label() const { return label_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& thumb() const { return thumb_; }

    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                             const ui::Touch& touch) override;
    void handlePanGesture(ui::PanGestureRecognizer& recognizer);
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    [[nodiscard]] float halfThumb() const;

    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ImageView> thumb_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
};
