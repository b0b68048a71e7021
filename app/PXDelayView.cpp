/*
 * Turns taps and long presses on the view into calls on the main screen's controller. create
 * attaches both recognisers, and their callbacks forward to tapOn and longPress. Each handler does
 * nothing while no controller is set or once it has been destroyed.
 */
#include "app/PXDelayView.h"

#include "app/PXCanvasViewController.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

PXDelayView::PXDelayView(const gfx::Rect& frame) : ui::View(frame) {}

std::shared_ptr<PXDelayView> PXDelayView::create(const gfx::Rect& frame) {
    auto view = std::make_shared<PXDelayView>(frame);
    // The view owns its recognisers, which own these callbacks, so capturing the view strongly
    // would form a cycle that keeps it alive.
    const std::weak_ptr<PXDelayView> weak = view;
    view->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
            if (auto self = weak.lock()) self->tapOn(recognizer);
        }));
    view->addGestureRecognizer(
        std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
            if (auto self = weak.lock()) self->longPress(recognizer);
        }));
    return view;
}

void PXDelayView::tapOn(ui::GestureRecognizer& /*recognizer*/) {
    if (auto screen = controller()) screen->tapDelay();
}

void PXDelayView::longPress(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Began) return;
    if (auto screen = controller()) screen->longDelay();
}
