#pragma once

// The "swipe here to paint" strip the older painting screen shows while a
// painting is being watched: a completed horizontal swipe across it sends
// value-changed, and nothing else does.

#include "platform/ui/Control.h"

#include <memory>

namespace ui {
class Label;
class SwipeGestureRecognizer;
} // namespace ui

class WDUnlockView : public ui::Control {
public:
    explicit WDUnlockView(const gfx::Rect& frame = {});
    // A strip of 280 × 52 points.
    static std::shared_ptr<WDUnlockView> unlockView();
    static std::shared_ptr<WDUnlockView> create(const gfx::Rect& frame);

    [[nodiscard]] const std::shared_ptr<ui::Label>& label() const { return label_; }
    void handleSwipe(ui::GestureRecognizer& recognizer);
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::SwipeGestureRecognizer> swipe_;
};
