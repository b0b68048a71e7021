/*
 * Runs the palette screen. viewDidLoad builds a PXColorsView that fills the view, makes this
 * controller its delegate, and then sets the title and the Cancel button. The colours view reports
 * select, add and remove through the delegate methods. A selection updates the paint colour for
 * type 0, calls the callback and dismisses the screen. Add opens a PXColorPickerViewController
 * whose callback returns the chosen colour through addColor.
 */
#include "screens/PXColorViewController.h"

#include "brush/WDActiveState.h"
#include "platform/sys/Localized.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "screens/PXColorPickerViewController.h"
#include "screens/PXColorsView.h"
#include "screens/PadPopoverSize.h"

PXColorViewController::PXColorViewController() { setPrefersStatusBarHidden(true); }

PXColorViewController::~PXColorViewController() = default;

void PXColorViewController::viewDidLoad() {
    const auto& root = view();
    root->setBackgroundColour(ui::Colour::grey(kBackgroundGrey));
    sizeForPadPopover(*this);
    setupUI();
    naviInit();
}

void PXColorViewController::setupUI() {
    const auto& root = view();
    pxColorsView_ = PXColorsView::create(root->bounds());
    // The palette resizes with the root so that it keeps filling it.
    pxColorsView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                       ui::AutoresizingFlexibleHeight);
    pxColorsView_->setColorType(colorType_);
    pxColorsView_->setDelegate(std::static_pointer_cast<PXColorViewController>(shared_from_this()));
    root->addSubview(pxColorsView_);
    // Only type 0 loads the list from the active state; other types leave the view's colours as it
    // builds them.
    if (colorType_ == 0)
        pxColorsView_->setColors(WDActiveState::sharedInstance().paintColorsArray());
}

void PXColorViewController::naviInit() {
    navigationItem().setTitle(
        sys::localized(colorType_ == 0 ? "Select Color" : "Select Background Color"));
    const std::weak_ptr<PXColorViewController> weak =
        std::static_pointer_cast<PXColorViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Cancel, [weak](auto&) {
            if (auto self = weak.lock()) self->clickBack();
        }));
}

void PXColorViewController::clickBack() { dismissNavigation(); }

void PXColorViewController::dismissNavigation() {
    // When the screen sits in a navigation controller, that controller is asked to dismiss, so the
    // screen goes with it; otherwise the screen dismisses itself.
    if (auto navigation = navigationController())
        navigation->dismissViewControllerAnimated(false);
    else
        dismissViewControllerAnimated(false);
}

void PXColorViewController::pxColorsViewDidSelected(const std::shared_ptr<WDColor>& color) {
    // None does nothing: no paint colour, no callback and no dismissal.
    if (!color) return;
    if (colorType_ == 0) WDActiveState::sharedInstance().setPaintColor(color);
    if (colorPickerBlock_) colorPickerBlock_(color);
    dismissNavigation();
}

void PXColorViewController::pxColorsViewDidAdd() {
    auto picker = std::make_shared<PXColorPickerViewController>();
    const std::weak_ptr<PXColorViewController> weak =
        std::static_pointer_cast<PXColorViewController>(shared_from_this());
    // The picker is held by the navigation stack or its wrapper, and its callback must not keep
    // the palette alive.
    picker->setPickerBlock([weak](const std::shared_ptr<WDColor>& color) {
        if (auto self = weak.lock()) self->addColor(color);
    });
    // Held weakly, so openedPicker() reports the picker only while something else keeps it.
    openedPicker_ = picker;
    const auto navigation = navigationController();
    // Without a navigation controller nothing shows the picker, and openedPicker() turns empty
    // once the local one is released.
    if (!navigation) return;
    // On a pad the picker joins the palette's own stack; a phone shows it in
    // a navigation controller of its own, full screen.
    if (isPadIdiom()) {
        navigation->pushViewController(picker, true);
        return;
    }
    // As the wrapper's root, the picker's close() finds itself first on the stack and dismisses;
    // when pushed on a pad, it pops instead.
    auto wrapper = ui::NavigationController::create(picker);
    wrapper->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    navigation->presentViewController(wrapper, true);
}

// Remove mode is only the view's edit state; the view handles the removal itself.
void PXColorViewController::pxColorsViewDidRemove() { pxColorsView_->setIsInEdit(true); }

void PXColorViewController::addColor(const std::shared_ptr<WDColor>& color) {
    if (pxColorsView_) pxColorsView_->addColor(color);
}
