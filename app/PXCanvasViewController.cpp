// The screen's set-up and view life cycle, and the rule that turns the
// interface to the painting's editing direction.

#include "app/PXCanvasViewController.h"

#include "app/PXViewHolder.h"
#include "base/DeviceData.h"
#include "base/ShareData.h"
#include "brush/WDActiveState.h"
#include "engine/WDPainting.h"
#include "platform/sys/Log.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

PXCanvasViewController::PXCanvasViewController() = default;

PXCanvasViewController::~PXCanvasViewController() {
    sys::logDebugf("%s", "-[PXCanvasViewController dealloc]");
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    // The brush use counters; a screen that never loaded used no brush.
    if (isViewLoaded()) WDActiveState::sharedInstance().saveStatus();
}

std::shared_ptr<PXCanvasViewController> PXCanvasViewController::sharedController() {
    return std::static_pointer_cast<PXCanvasViewController>(shared_from_this());
}

std::shared_ptr<ui::View> PXCanvasViewController::view() const {
    // The canvas asks through a const interface; the view is made on first
    // use like any controller's.
    return const_cast<PXCanvasViewController*>(this)->ui::ViewController::view();
}

void PXCanvasViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColour(ui::Colour{kBackgroundRed, kBackgroundGreen, kBackgroundBlue, 1});
    sys::logDebug("viewDidLoad... ");
    alphaHolders = std::make_shared<PXViewHolder>();
    // Views added before this marker lie under the canvas, later ones over it.
    separatorView = ui::View::create({0, 0, 2, 2});
    separatorView->setBackgroundColour(std::nullopt);
    separatorView->setUserInteractionEnabled(false);
    root->addSubview(separatorView);
    setSupportedInterfaceOrientations(supportedOrientationMask());
    setPrefersStatusBarHidden(true);
    loadUIWithInterfaceSize(root->bounds().size);
    showSplash();
    initPainting();
}

void PXCanvasViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    sys::logDebug("viewWillAppear... ");
}

void PXCanvasViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    sys::logDebug("viewDidAppear... ");
    if (painting()) applyPaintingOrientation();
}

void PXCanvasViewController::showSplash() { willShowInterfaces(); }

void PXCanvasViewController::willShowInterfaces() {
    auto shared = ShareData::Instance();
    if (shared->isLaunch()) {
        shared->setIsLaunch(false);
        tryRating();
    }
}

unsigned PXCanvasViewController::supportedOrientationMask() const {
    auto device = DeviceData::Instance();
    if (device->interfaceOrientation() == 0) return 10;
    return unsigned(device->interfaceOrientationMask());
}

// Read from the screen on every call, as the tool bar and sliders do: the
// device profile can change with the window, and the canvas must lay out
// for the same device as the controls around it.
bool PXCanvasViewController::runningOnPhone() const {
    return ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone;
}

void PXCanvasViewController::applyPaintingOrientation() {
    auto current = painting();
    if (!current) return;
    const bool pad = ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
    if (current->editingDirection() == 0) current->setEditingDirection(pad ? 3 : 1);
    const int direction = current->editingDirection();
    const int orientation = int(ui::Screen::main().interfaceOrientation());
    const bool portraitPainting = direction == 1 || direction == 2;
    const bool landscapePainting = direction == 3 || direction == 4;
    int wanted = 0;
    if ((orientation == 1 || orientation == 2) && landscapePainting)
        wanted = 3;
    else if ((orientation == 3 || orientation == 4) && portraitPainting)
        wanted = 1;
    else
        return;
    auto device = DeviceData::Instance();
    device->setInterfaceOrientation(wanted);
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    device->updateOrientaion(
        [weak] {
            if (auto self = weak.lock())
                self->setSupportedInterfaceOrientations(self->supportedOrientationMask());
        },
        true);
}
