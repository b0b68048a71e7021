#pragma once

// A transparent view that hands the touches landing on it to another view;
// with none to hand them to, they fall through to the views behind. Touches
// on its own subviews stay with them.

#include "platform/ui/View.h"

#include <memory>

class WDEventForwardingView : public ui::View {
public:
    explicit WDEventForwardingView(const gfx::Rect& frame);

    [[nodiscard]] const ui::ViewPtr& forwardToView() const { return forwardToView_; }
    void setForwardToView(ui::ViewPtr view) { forwardToView_ = std::move(view); }

    ui::ViewPtr hitTest(gfx::Point point, const ui::Event* event) override;

private:
    ui::ViewPtr forwardToView_;
};
