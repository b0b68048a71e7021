#pragma once

// A transparent overlay laid over the whole window while something
// modal-like goes on. Touches on its pass-through views reach them as if
// the overlay were not there; any other touch is caught, and when it ends
// the overlay sends its action. It can also shade everything around a
// round spotlight.

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

class WDBlockingView : public ui::View {
public:
    // Called with the overlay as sender and the event of the touch.
    using Action = std::function<void(WDBlockingView& sender, const ui::Event* event)>;

    explicit WDBlockingView(const gfx::Rect& frame = {});

    [[nodiscard]] const std::vector<ui::ViewPtr>& passthroughViews() const { return passthrough_; }
    void setPassthroughViews(std::vector<ui::ViewPtr> views) { passthrough_ = std::move(views); }
    // The action, which holds its target as it sees fit.
    [[nodiscard]] const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }

    // Everything but a circle of the radius round the centre is shaded.
    void setShadowCenter(gfx::Point center, float radius);

    ui::ViewPtr hitTest(gfx::Point point, const ui::Event* event) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    std::vector<ui::ViewPtr> passthrough_;
    Action action_;
    bool sendAction_ = false;
};
