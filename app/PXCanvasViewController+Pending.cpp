// Placeholders, replaced topic by topic.

#include "app/PXCanvasViewController.h"

#include "document/WDDocument.h"
#include "engine/WDPainting.h"

// Holds the controller's document and interface state and builds the screen. Size transitions and
// safe-area changes go on to ui::ViewController, and loadUIWithInterfaceSize sets up each part of
// the interface in a fixed order. painting() reads the painting through the stored document,
// interfaceMode_ holds the interface mode, and the memory check runs its completion straight away.
void PXCanvasViewController::viewWillTransitionToSize(gfx::Size size) {
    ui::ViewController::viewWillTransitionToSize(size);
}
void PXCanvasViewController::viewSafeAreaInsetsDidChange() {
    ui::ViewController::viewSafeAreaInsetsDidChange();
}
void PXCanvasViewController::applyPaintingOrientation() {}
// initPenPathMenu places itself from undoBtn and brushSliderView when they are set, so its place
// in this order decides which of them it can see.
void PXCanvasViewController::loadUIWithInterfaceSize(gfx::Size size) {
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
}
void PXCanvasViewController::showPaintingSizesSelectMenu() {}
void PXCanvasViewController::didSelectPaintingSize(gfx::Size, bool) {}
void PXCanvasViewController::initPainting() {}
void PXCanvasViewController::createNewPainting(gfx::Size, bool) {}
void PXCanvasViewController::openDocument(const std::shared_ptr<WDDocument>&, bool) {}
void PXCanvasViewController::setDocument(const std::shared_ptr<WDDocument>& document) {
    document_ = document;
}
// Null without a document. It is read afresh on each call, so a document set through setDocument
// is seen at once.
std::shared_ptr<WDPainting> PXCanvasViewController::painting() const {
    return document_ ? document_->painting() : nullptr;
}
void PXCanvasViewController::documentStateChanged() {}
void PXCanvasViewController::showOpenFailure(const std::shared_ptr<WDDocument>&) {}
void PXCanvasViewController::saveDocument(std::function<void(bool)>) {}
void PXCanvasViewController::registerNotifications() {}
void PXCanvasViewController::brushChanged() {}
void PXCanvasViewController::activeToolChanged() {}
void PXCanvasViewController::pathPenTypeDidChanged() {}
void PXCanvasViewController::layerContentChanged(const sys::Notification&) {}
void PXCanvasViewController::penPathDidChangedNotification(const sys::Notification&) {}
void PXCanvasViewController::penPathActiveNotification(const sys::Notification&) {}
void PXCanvasViewController::areaActiveNotification(const sys::Notification&) {}
void PXCanvasViewController::areaDidAddedNotification(const sys::Notification&) {}
void PXCanvasViewController::dismissArea() {}
void PXCanvasViewController::dismissPenPath() {}
void PXCanvasViewController::didResign() {}
void PXCanvasViewController::didEnterBackground() {}
void PXCanvasViewController::orientationDidChanged() {}
void PXCanvasViewController::undo() {}
void PXCanvasViewController::redo() {}
void PXCanvasViewController::clear() {}
bool PXCanvasViewController::canClear() const { return canClear_; }
void PXCanvasViewController::checkUndoManager() {}
// The bool is ignored, and only mode 3 counts as the interface being shown.
void PXCanvasViewController::setInterfaceModeForce(int mode, bool) { interfaceMode_ = mode; }
bool PXCanvasViewController::isInterfaceShow() const { return interfaceMode_ == 3; }
void PXCanvasViewController::hideAnim(bool) {}
void PXCanvasViewController::showAnim() {}
void PXCanvasViewController::hideInterfaceAnim() {}
void PXCanvasViewController::showInterfaceAnim(bool) {}
// Runs the completion, if there is one, before returning true, so callers see it finish
// synchronously.
bool PXCanvasViewController::checkMemoryInUsingFinish(std::function<void()> completion) {
    if (completion) completion();
    return true;
}
gfx::Point PXCanvasViewController::bottomBarShownCenter() const { return {}; }
void PXCanvasViewController::didSelectColor(const std::shared_ptr<WDColor>&) {}
void PXCanvasViewController::observe(std::string_view, const void*,
                                     std::function<void(const sys::Notification&)>) {}
void PXCanvasViewController::installWhenLoaded(const std::shared_ptr<WDDocument>&) {}
void PXCanvasViewController::continueInstalling(const std::shared_ptr<WDDocument>&) {}
void PXCanvasViewController::finishInstalling() {}
