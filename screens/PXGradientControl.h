#pragma once

// The on-canvas part of the gradient tool: a frame drawn round the place of
// the painting, 30 points inside the view's bounds (controlRect), and a
// line between two round handles that the user drags anywhere inside that
// frame, edges included. Every drag step reports the end points, the
// handles' centres normalised to the frame (0, 0 at its top-left corner, y
// growing downward); a tap on a handle asks for the colour stop at that
// end. A new frame puts the handles back on the middle vertical line, the
// start at the top.

#include "platform/ui/View.h"
#include "screens/GradientDescription.h"

#include <memory>

class ControlDelegate;
class PXGradientControlButton;
namespace ui {
class GestureRecognizer;
}

class PXGradientControl : public ui::View {
public:
    // The frame lies this far inside the bounds.
    static constexpr double kInset = 30;
    static constexpr ui::Colour kLineColour = ui::Colour::grey(1.0 / 3);

    explicit PXGradientControl(const gfx::Rect& frame);
    static std::shared_ptr<PXGradientControl> create(const gfx::Rect& frame);

    [[nodiscard]] std::shared_ptr<ControlDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ControlDelegate> delegate) { delegate_ = std::move(delegate); }
    [[nodiscard]] const std::shared_ptr<PXGradientControlButton>& startButton() const {
        return startButton_;
    }
    [[nodiscard]] const std::shared_ptr<PXGradientControlButton>& endButton() const {
        return endButton_;
    }
    [[nodiscard]] const gfx::Rect& controlRect() const { return controlRect_; }
    // Keeps the rectangle and puts the handles on its middle vertical line.
    void setControlRect(const gfx::Rect& rect);
    void setFrame(const gfx::Rect& frame) override;

    [[nodiscard]] GradientEndPoints getEndPoints() const;

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

    // Gesture actions.
    void panView(ui::GestureRecognizer& recognizer);
    void tapStartBtn();
    void tapEndBtn();

private:
    [[nodiscard]] gfx::Point normalised(gfx::Point centre) const;

    std::weak_ptr<ControlDelegate> delegate_;
    std::shared_ptr<PXGradientControlButton> startButton_;
    std::shared_ptr<PXGradientControlButton> endButton_;
    gfx::Rect controlRect_;
};
