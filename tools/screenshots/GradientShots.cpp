/*
 * Builds the gradient tool's two screenshot scenes. openGradient is shared by both: it sets a blue
 * paint colour, selects the brush with type kGradientBrushType from the active state, advances a
 * second and returns the canvas screen's gradient background view, which may be null. The pad
 * scene drags the end stop to slant the line and lowers the last opacity stop; the phone scene
 * first swaps in a square painting, waits until it is open, then taps the last colour stop. Each
 * scene reports success by whether the overlay part it expects is not hidden at the end.
 */
#include "tools/screenshots/GradientShots.h"

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "engine/WDPainting.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Slider.h"
#include "screens/PIcon.h"
#include "screens/PXGradientBackground.h"
#include "screens/PXGradientColorControl.h"
#include "screens/PXGradientControl.h"
#include "screens/PXGradientControlButton.h"
#include "screens/UIPositionButton.h"

namespace {

// If the active state has no brush of this type, openGradient returns null and the scene fails.
constexpr int32_t kGradientBrushType = 2083;

// Chooses the gradient as the assist chooser does, painting in a blue.
std::shared_ptr<PXGradientBackground> openGradient(AppDelegate& delegate,
                                                   host::HeadlessHost& host) {
    auto& screen = *delegate.canvasViewController();
    screen.didSelectColor(WDColor::colorWithRed(0.12, 0.35, 0.85, 1));
    auto gradient = WDActiveState::sharedInstance().brushWithType(kGradientBrushType);
    if (!gradient) return nullptr;
    screen.didSelectBrush(gradient);
    host.advance(1);
    return screen.gradientBackgroundView;
}

// Centre of a view in window coordinates, the space the host's taps and drags use.
gfx::Point centreOnScreen(const ui::View& view) {
    return view.convertPointToView(view.bounds().center(), nullptr);
}

// A slanted line, and the end stop's opacity lowered to show the
// checkerboard through the strip.
bool padScene(AppDelegate& delegate, host::HeadlessHost& host) {
    const auto overlay = openGradient(delegate, host);
    if (!overlay) return false;
    const auto& end = overlay->gradientControl()->endButton();
    const gfx::Point from = centreOnScreen(*end);
    // From the end stop's centre, 180 points right and 60 up: for a stop at (400, 500) the drag
    // ends at (580, 440), slanting the gradient line.
    host.drag(from, {from.x + 180, from.y - 60});
    // The last opacity stop's icon is tapped to select it, and half a second passes before its
    // opacity is changed.
    const auto& fading = overlay->gradientControlTool()->opacityControls().back();
    host.tap(centreOnScreen(*fading->icon()));
    host.advance(0.5);
    const auto& slider = overlay->opacitySlider();
    // The value is set in code and the same slider then handed to the tool's change handler
    // itself, which applies 0.35 to the chosen stop.
    slider->setValue(0.35);
    overlay->gradientControlTool()->sliderOnChanged(*slider);
    // The picker mask is tapped before the final advance; the scene succeeds only if the overlay
    // is still shown afterwards.
    overlay->tapPickerMaskView();
    host.advance(1);
    return !overlay->isHidden();
}

// A square painting, too wide for the strip beside it: the strip stacked
// above the frame, with the picker open on the end colour stop.
bool phoneScene(AppDelegate& delegate, host::HeadlessHost& host) {
    auto& screen = *delegate.canvasViewController();
    // A 1200 by 1200 painting replaces the current one, since this scene needs width equal to
    // height.
    screen.createNewPainting({1200, 1200}, false);
    const auto squareOpen = [&] {
        const auto painting = screen.painting();
        return painting && painting->width() == painting->height() && isMainScreenReady(screen);
    };
    // The new painting is not open at once, so the main loop turns until a square painting is in
    // place and the screen reports ready, giving up after 30.
    if (!turnMainLoopUntil(squareOpen, 30)) return false;
    host.advance(1);
    const auto overlay = openGradient(delegate, host);
    if (!overlay) return false;
    // The last colour stop is the end stop; tapping its icon should bring up the adjust mask,
    // whose visibility is the result.
    const auto& stop = overlay->gradientControlTool()->colorControls().back();
    host.tap(centreOnScreen(*stop->icon()));
    host.advance(1);
    return !overlay->gradientAdjustMaskView()->isHidden();
}

} // namespace

std::vector<Shot> gradientShots() {
    return {
        {"gradient-pad.png", ui::DeviceProfile::pad(), padScene, false},
        {"gradient-phone.png", ui::DeviceProfile::phone(), phoneScene, false},
    };
}
