#pragma once

// A pan recogniser that keeps the touches of its latest touch callback, so
// that a pressure stylus can be asked about them.

#include "platform/ui/Event.h"
#include "platform/ui/PanGestureRecognizer.h"

class WDPanGestureRecognizer : public ui::PanGestureRecognizer {
public:
    using ui::PanGestureRecognizer::PanGestureRecognizer;

    [[nodiscard]] const ui::TouchSet& touches() const { return touches_; }

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override {
        touches_ = touches;
        ui::PanGestureRecognizer::touchesBegan(touches, event);
    }
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override {
        touches_ = touches;
        ui::PanGestureRecognizer::touchesMoved(touches, event);
    }
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override {
        touches_ = touches;
        ui::PanGestureRecognizer::touchesEnded(touches, event);
    }
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override {
        touches_ = touches;
        ui::PanGestureRecognizer::touchesCancelled(touches, event);
    }

private:
    ui::TouchSet touches_;
};
