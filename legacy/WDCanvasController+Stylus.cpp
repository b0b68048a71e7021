// The pressure stylus on the older painting screen: the stylus list from
// the Bluetooth item, connection messages, and the pen's buttons as undo
// and redo.

#include "canvas/WDCanvas.h"
#include "canvas/WDStylusManager.h"
#include "legacy/WDCanvasController.h"
#include "legacy/WDStylusController.h"
#include "platform/ui/NavigationController.h"

void WDCanvasController::registerCanvasWithStylusKit() {
    // The stylus kit's manager exists only once Bluetooth has been on, which
    // never happens on this platform: there is nothing to register with.
}

void WDCanvasController::showBlueToothPanel(const ui::ViewPtr& sender) {
    const auto isStylusList = [](ui::ViewController& controller) {
        return dynamic_cast<WDStylusController*>(&controller) != nullptr;
    };
    if (shouldDismissPopoverForClass(isStylusList, true)) {
        hidePopovers();
        return;
    }
    showControllerFromBarButtonItem(
        ui::NavigationController::create(std::make_shared<WDStylusController>()), sender, true);
}

void WDCanvasController::blueToothStatusChanged() {
    if (interfaceMode_ != Editing) return;
    editingTopBarItems_.reset();
    topBar().setItemsAnimated(editingTopBarItems(), true);
}

namespace {

std::string deviceName(const sys::Notification& notification) {
    const auto* value = notification.userInfo().find("name");
    const auto* text = value ? value->string() : nullptr;
    return text ? *text : std::string();
}

} // namespace

void WDCanvasController::stylusConnected(const sys::Notification& notification) {
    actionNameView().setConnectedDeviceName(deviceName(notification));
}

void WDCanvasController::stylusDisconnected(const sys::Notification& notification) {
    actionNameView().setDisconnectedDeviceName(deviceName(notification));
}

void WDCanvasController::primaryStylusButtonPressed() {
    if (canvas_ && canvas_->currentlyPainting()) return;
    undo();
}

void WDCanvasController::secondaryStylusButtonPressed() {
    if (canvas_ && canvas_->currentlyPainting()) return;
    redo();
}
