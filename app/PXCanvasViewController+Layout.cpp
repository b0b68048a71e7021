// Layout for one interface size at a time, and the answers to size and
// orientation events.

#include "app/PXCanvasViewController.h"

#include "app/PXOverTouchView.h"
#include "base/DeviceData.h"
#include "base/ViewAdditions.h"
#include "canvas/WDCanvas.h"
#include "platform/sys/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace {

// Bits 1 and 2 of the mask count as portrait and bits 3 and 4 as landscape. A mask with bits from
// both groups gives the combined text, and a mask with none of them gives "Unknown".
const char* maskDescription(uint64_t mask) {
    const bool portrait = mask & ((1u << 1) | (1u << 2));
    const bool landscape = mask & ((1u << 3) | (1u << 4));
    if (portrait && landscape) return "Portrait&&Landscape";
    if (portrait) return "Portrait";
    if (landscape) return "Landscape";
    return "Unknown";
}

// Replaces the mask with a single bit at the position of the current orientation, so only the
// present orientation stays allowed. For example, orientation 3 gives a mask of 8.
void lockOrientationMask() {
    auto device = DeviceData::Instance();
    device->setInterfaceOrientationMask(uint64_t(1) << device->interfaceOrientation());
}

} // namespace

// The size is stored before the init calls run. The touch insets are computed after them because
// they read the frames those calls set.
void PXCanvasViewController::loadUIWithInterfaceSize(gfx::Size size) {
    const gfx::Size previous = interfaceSize_;
    interfaceSize_ = size;

    initRuler(size);
    initCompasses(size);
    initTopBtns(size);
    initBottomBtns(size);
    initSliders(size);
    initColorFillModeSelectView(size);
    initSelectionMenus();
    initPenPathMenu();
    initLayer(size);
    initMenu(size);
    initFilters(size);

    // The canvas takes touches only in the band between the top buttons and
    // the bottom bar.
    auto device = DeviceData::Instance();
    const gfx::EdgeInsets& safe = device->safeTouchInsets();
    gfx::EdgeInsets insets;
    // The top inset is the bottom edge of the undo button, and the bottom inset is the distance
    // from the bottom bar's top to the screen's bottom. For example, an undo button at y 40 and 44
    // high gives a top of 84. A height of 800 with the bar at y 720 gives a bottom of 80.
    insets.top = undoBtn ? undoBtn->frame().origin.y + undoBtn->frame().size.height : 0;
    insets.left = safe.left;
    insets.bottom = btmView ? size.height - btmView->frame().origin.y : 0;
    insets.right = safe.right;
    device->setCanvasTouchInsets(insets);

    // A repeated layout at the same size stops here, so only a real change drops the gradient tool
    // and moves the references from the old size to the new one.
    if (size == previous) return;
    // A real size change: the gradient overlay was laid out for the old
    // size; the floating references keep their relative places.
    dropGradientTool();
    moveReferenceFigures(previous, size);
}

void PXCanvasViewController::viewWillTransitionToSize(gfx::Size size) {
    auto device = DeviceData::Instance();
    sys::logDebugf("viewWillTransitionToSize [%f x %f] orientation=%d", size.width, size.height,
                   int(device->interfaceOrientation()));
    // The orientation mask is locked before the relayout, and the base class is told last.
    orientationDidChanged();
    loadUIWithInterfaceSize(size);
    sys::logDebugf("viewWillTransitionToSize: %s",
                   maskDescription(device->interfaceOrientationMask()));
    ui::ViewController::viewWillTransitionToSize(size);
}

void PXCanvasViewController::viewSafeAreaInsetsDidChange() {
    ui::ViewController::viewSafeAreaInsetsDidChange();
    auto device = DeviceData::Instance();
    // The safe area is refreshed before the relayout because the canvas touch insets read its left
    // and right values. The relayout uses the view's bounds and only runs once the view is loaded.
    device->updateSafeArea();
    lockOrientationMask();
    sys::logDebugf("viewSafeAreaInsetsDidChange: %s",
                   maskDescription(device->interfaceOrientationMask()));
    if (isViewLoaded()) loadUIWithInterfaceSize(view()->bounds().size);
}

void PXCanvasViewController::orientationDidChanged() {
    sys::logDebug("orientationDidChanged: (null)");
    lockOrientationMask();
}

// Older rotation calls ------------------------------------------------------------

void PXCanvasViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) {
    // Autoresizing is switched off so the rotation does not stretch the canvas.
    // didRotateFromInterfaceOrientation turns it back on.
    if (canvas_) canvas_->setAutoresizingMask(ui::AutoresizingNone);
}

void PXCanvasViewController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation orientation, double) {
    hidePopovers();
    if (canvas_) {
        const gfx::Rect frame = canvas_->frame();
        // The canvas becomes a square on its longer side, centred in its parent, so it covers the
        // screen in both orientations while the rotation animates. For example, 768 by 1024
        // becomes 1024 by 1024.
        const double side = double(float(std::max(frame.width(), frame.height())));
        canvas_->setFrame({0, 0, side, side});
        if (const auto parent = canvas_->superview()) {
            const gfx::Rect b = parent->bounds();
            setSharpCenter(*canvas_, {b.midX(), b.midY()});
        }
        canvas_->nixMessageLabel();
    }
    if (runningOnPhone()) configureForOrientation(orientation);
}

void PXCanvasViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
    if (!canvas_) return;
    // After the turn, the canvas fills its parent again and follows later size changes through
    // flexible width and height.
    if (const auto parent = canvas_->superview()) canvas_->setFrame(parent->bounds());
    canvas_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
}
