#pragma once

// A touch pad for the main screen: a tap toggles the brush sliders, a long
// press hides or shows the interface with them. Nothing places one on the
// screen by default; an owner that wants it adds it.

#include "platform/ui/View.h"

#include <memory>

class PXCanvasViewController;
namespace ui {
class GestureRecognizer;
}

class PXDelayView : public ui::View {
public:
    explicit PXDelayView(const gfx::Rect& frame = {});
    // The view with its tap and long-press recognisers in place.
    static std::shared_ptr<PXDelayView> create(const gfx::Rect& frame);

    [[nodiscard]] std::shared_ptr<PXCanvasViewController> controller() const {
        return controller_.lock();
    }
    void setController(std::weak_ptr<PXCanvasViewController> controller) {
        controller_ = std::move(controller);
    }
    // A flag free for the owner's use.
    [[nodiscard]] bool selected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }

    void tapOn(ui::GestureRecognizer& recognizer);
    // Acts once, when the press is recognised, not again when it ends.
    void longPress(ui::GestureRecognizer& recognizer);

private:
    std::weak_ptr<PXCanvasViewController> controller_;
    bool selected_ = false;
};
