/*
 * The action receives the button and the event that ended the touch. The pressed and marked
 * setters return early when nothing changes, so the overlay and the mark are added or removed only
 * on a real change. The image setter always schedules a redraw.
 */
#pragma once

// The picture of a browser tile: an image scaled to fill, darkened while
// touched, sending its action when the touch ends (wherever it ends). A
// cancelled touch sends nothing.

#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

class WDThumbButton : public ui::View {
public:
    using Action = std::function<void(WDThumbButton& sender, const ui::Event* event)>;

    static std::shared_ptr<WDThumbButton> thumbButtonWithFrame(const gfx::Rect& frame);
    explicit WDThumbButton(const gfx::Rect& frame = {});

    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    [[nodiscard]] bool marked() const { return marked_; }
    void setMarked(bool marked);
    [[nodiscard]] bool pressed() const { return pressed_; }
    void setPressed(bool pressed);
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& markView() const { return markView_; }
    [[nodiscard]] const ui::ViewPtr& highlightView() const { return highlightView_; }
    void setAction(Action action) { action_ = std::move(action); }

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    // A null image draws nothing over the white background.
    gfx::ImagePtr image_;
    bool marked_ = false;
    bool pressed_ = false;
    // Handed to showCornerCheckMark each time the marked state changes.
    std::shared_ptr<ui::ImageView> markView_;
    // Non-null only while pressed.
    ui::ViewPtr highlightView_;
    Action action_;
};
