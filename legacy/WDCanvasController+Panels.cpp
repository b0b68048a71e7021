// Panels, pickers and menus of the older painting screen: one popover at a
// time on a tablet, full-screen panels and action sheets on a phone.

#include "app/PXMessageShower.h"
#include "base/PictureChoice.h"
#include "brush/WDActiveState.h"
#include "canvas/WDCanvas.h"
#include "engine/WDPainting.h"
#include "legacy/WDBrushesController.h"
#include "legacy/WDCanvasController.h"
#include "legacy/WDColorBalanceController.h"
#include "legacy/WDColorPickerController.h"
#include "legacy/WDHueSaturationController.h"
#include "legacy/WDLayerController.h"
#include "legacy/widgets/WDMenu.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/PictureFile.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PortalFileChooser.h"

#include <cmath>

// A phone presents the controller full screen; other devices show it in a popover anchored to the
// sender.
void WDCanvasController::showControllerFromBarButtonItem(const ui::ViewControllerPtr& controller,
                                                         const ui::ViewPtr& sender, bool animated) {
    if (runningOnPhone()) {
        controller->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
        presentViewController(controller, animated);
    } else {
        runPopoverWithController(controller, sender);
    }
}

// Only one popover is open at a time: any open one is closed without animation before the new one
// is made. The controller is the popover's delegate, so a dismissal from outside clears popover_
// through popoverControllerDidDismissPopover.
std::shared_ptr<ui::PopoverController>
WDCanvasController::runPopoverWithController(const ui::ViewControllerPtr& controller,
                                             const ui::ViewPtr& sender) {
    hidePopovers();
    popover_ = ui::PopoverController::create(controller);
    popover_->setDelegate(std::weak_ptr<ui::PopoverControllerDelegate>(self()));
    // The bars (and the canvas while editing) stay usable under the popover.
    std::vector<ui::ViewPtr> passthrough{existingTopBar(), existingBottomBar()};
    if (isEditing() && canvas_) passthrough.push_back(canvas_);
    // Bars that are not built yet come back null and are dropped before the list reaches the
    // popover.
    std::erase(passthrough, nullptr);
    popover_->setPassthroughViews(passthrough);
    // With no sender the popover points at the root view. The anchor rect is inset 10 on each
    // side, and the arrow may point up or down.
    const ui::ViewPtr anchor = sender ? sender : ui::ViewController::view();
    popover_->presentPopoverFromRect(anchor->bounds().insetBy(10, 10), anchor,
                                     ui::PopoverArrowDirectionUp | ui::PopoverArrowDirectionDown,
                                     true);
    return popover_;
}

// popover_ and visibleMenu_ are cleared before dismissing, so any dismiss callback that follows no
// longer matches popover_ and changes nothing.
void WDCanvasController::hidePopovers() {
    if (!popover_) return;
    auto shown = std::move(popover_);
    popover_.reset();
    visibleMenu_.reset();
    shown->dismissPopoverAnimated(false);
}

bool WDCanvasController::popoverVisible() const { return popover_ != nullptr; }

void WDCanvasController::popoverControllerDidDismissPopover(ui::PopoverController& popover) {
    // Ignores callbacks from any popover but the current one, such as one already replaced by
    // runPopoverWithController.
    if (&popover != popover_.get()) return;
    popover_.reset();
    visibleMenu_.reset();
}

// True when the open popover shows a panel of the asked kind, either directly or, with insideNav
// set, anywhere in the navigation stack it shows. The show methods use this so that a second tap
// on a button closes its panel.
bool WDCanvasController::shouldDismissPopoverForClass(
    const std::function<bool(ui::ViewController&)>& isPanel, bool insideNav) const {
    if (!popover_) return false;
    const auto& content = popover_->contentViewController();
    if (!content) return false;
    if (isPanel(*content)) return true;
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(content);
        navigation && insideNav)
        for (const auto& controller : navigation->viewControllers())
            if (isPanel(*controller)) return true;
    return false;
}

// A panel in a popover closes with the popover; otherwise it was presented full screen and
// dismisses itself.
void WDCanvasController::dismissViewController(ui::ViewController& panel) {
    if (popoverVisible())
        hidePopovers();
    else
        panel.dismissViewControllerAnimated(true);
}

namespace {

// What the person is told of a chosen picture that does not decode: the
// reason where the reader knows the format but does not read it (a CMYK
// JPEG), else that it could not be read.
std::string photoTroubleText(const sys::Error& error) {
    // Only an unsupported-format error from the image codec that carries a description yields that
    // description; any other error gets the general text.
    if (error.domain == gfx::kImageCodecErrorDomain &&
        error.code == int(gfx::ImageCodecError::Unsupported) &&
        error.userInfo.contains("description"))
        return sys::localized(error.userInfo.at("description")) + ".";
    return sys::localized("The picture could not be read.");
}

// The predicate given to shouldDismissPopoverForClass; it matches subclasses as well.
template <typename Panel> bool isA(ui::ViewController& controller) {
    return dynamic_cast<Panel*>(&controller) != nullptr;
}

} // namespace

// A tap while the brush panel is open closes it. The brushes controller and its navigation wrapper
// are made once and then reused.
void WDCanvasController::showBrushPanel(const ui::ViewPtr& sender) {
    if (shouldDismissPopoverForClass(isA<WDBrushesController>, true)) {
        hidePopovers();
        return;
    }
    if (!brushController_) {
        auto brushes = std::make_shared<WDBrushesController>();
        brushes->setDelegate(std::weak_ptr<WDPanelDismissDelegate>(self()));
        brushController_ = ui::NavigationController::create(brushes);
    }
    showControllerFromBarButtonItem(brushController_, sender, true);
}

void WDCanvasController::showColorPicker(const ui::ViewPtr& sender) {
    // The picker sits in the popover bare, so no navigation stack is searched.
    if (shouldDismissPopoverForClass(isA<WDColorPickerController>, false)) {
        hidePopovers();
        return;
    }
    if (!colorPickerController_) {
        colorPickerController_ = std::make_shared<WDColorPickerController>();
        colorPickerController_->setDelegate(std::weak_ptr<WDPanelDismissDelegate>(self()));
    }
    // Each showing starts from the current paint colour.
    colorPickerController_->setInitialColor(WDActiveState::sharedInstance().paintColor());
    // On a phone a new navigation wrapper is made around the same picker each time.
    if (runningOnPhone())
        showControllerFromBarButtonItem(ui::NavigationController::create(colorPickerController_),
                                        sender, false);
    else
        showControllerFromBarButtonItem(colorPickerController_, sender, false);
}

void WDCanvasController::showLayers(const ui::ViewPtr& sender) {
    if (shouldDismissPopoverForClass(isA<WDLayerController>, true)) {
        hidePopovers();
        return;
    }
    // The painting is given only when the controller is first made.
    if (!layerController_) {
        layerController_ = std::make_shared<WDLayerController>();
        layerController_->setPainting(painting());
        layerController_->setDelegate(std::weak_ptr<WDPanelDismissDelegate>(self()));
    }
    // A new navigation wrapper is made around the same layer controller each time.
    showControllerFromBarButtonItem(ui::NavigationController::create(layerController_), sender,
                                    true);
}

void WDCanvasController::showPhotoBrowser(const ui::ViewPtr& sender) {
    if (shouldDismissPopoverForClass(isA<ui::ImagePickerController>, false)) {
        hidePopovers();
        return;
    }
    // A hidden photo layer stops the flow before any chooser opens.
    if (refusesPhotoForHiddenLayer()) return;
    // The desktop's file chooser where a portal answers; our own picker
    // over the person's pictures folder otherwise.
    const std::weak_ptr<WDCanvasController> weak = self();
    const std::weak_ptr<ui::View> weakSender = sender;
    // The chooser may answer after the controller or the button is gone, so both are held weakly;
    // if the button is gone, the picker anchors to the root view.
    choosePictureShowingWait(
        ui::ViewController::view(), sys::localized("Place Photo"),
        [weak, weakSender](ui::PortalFileChooser::Outcome outcome,
                           const std::vector<std::filesystem::path>& files) {
            auto strong = weak.lock();
            if (!strong) return;
            // The in-app picker stands in when the portal is unavailable or failed; a cancelled
            // choice does nothing.
            if (outcome == ui::PortalFileChooser::Outcome::Unavailable ||
                outcome == ui::PortalFileChooser::Outcome::Failed) {
                auto picker = std::make_shared<ui::ImagePickerController>(
                    std::weak_ptr<ui::ImagePickerControllerDelegate>(strong));
                strong->showControllerFromBarButtonItem(picker, weakSender.lock(), true);
                // Shown over the picker just put up.
                if (outcome == ui::PortalFileChooser::Outcome::Failed)
                    PXMessageShower::Shower().showTip(sys::localized(kPictureChooserFailedTip));
            } else if (outcome == ui::PortalFileChooser::Outcome::Chosen) {
                // Only the first chosen file is placed.
                strong->placePhotoFile(files.front());
            }
        });
}

void WDCanvasController::placePhotoFile(const std::filesystem::path& file) {
    // Shrunk as it is read, to the side a placed photo keeps: a huge
    // picture is never held at its full size.
    const int side = int(kMaxPhotoSide);
    // Yields either a decoded image or an error.
    auto image = gfx::decodePictureFileToFit(file, {side, side});
    if (image) {
        placePickedPhoto(*image);
        return;
    }
    // On failure the codec's reason goes to the log, and the person gets an alert worded by
    // photoTroubleText.
    sys::logf("Cannot place a picture that does not decode: %s",
              image.error().description().c_str());
    showPictureFailure("Cannot Place Photo", photoTroubleText(image.error()));
}

// The floating panels are made on first use and run modally over the canvas
// each time; they are neither popovers nor toggled.
void WDCanvasController::showHueAndSaturation() {
    if (!hueAndSaturation_) hueAndSaturation_ = std::make_shared<WDHueSaturationController>();
    // The painting is handed over again on each showing, so the panel works on the current one.
    hueAndSaturation_->setPainting(painting());
    hueAndSaturation_->runModalOverView(canvas_);
}

void WDCanvasController::showColorBalance() {
    if (!colorBalance_) colorBalance_ = std::make_shared<WDColorBalanceController>();
    // As with hue and saturation, the current painting is set on every showing.
    colorBalance_->setPainting(painting());
    colorBalance_->runModalOverView(canvas_);
}

// The view takes its new size when it is laid out after a turn (and after
// a window resize, which is no turn): a floating panel left by an edge that
// moved in comes back inside.
void WDCanvasController::viewDidLayoutSubviews() { bringPanelsOnScreen(); }

void WDCanvasController::bringPanelsOnScreen() {
    // Only panels that have already been made are moved back on screen.
    if (colorBalance_) colorBalance_->bringOnScreenAnimated(true);
    if (hueAndSaturation_) hueAndSaturation_->bringOnScreenAnimated(true);
}

void WDCanvasController::imagePickerControllerDidFinishPickingImage(
    ui::ImagePickerController& picker, const gfx::ImagePtr& image) {
    // The picker is closed before the photo is placed.
    dismissImagePicker(picker);
    placePickedPhoto(image);
}

void WDCanvasController::imagePickerControllerDidCancel(ui::ImagePickerController& picker) {
    dismissImagePicker(picker);
}

// On a phone the picker was presented and dismisses itself. Elsewhere it lives in the popover,
// which closes with animation after the same state hidePopovers clears is cleared. With no popover
// nothing happens.
void WDCanvasController::dismissImagePicker(ui::ImagePickerController& picker) {
    if (runningOnPhone()) {
        picker.dismissViewControllerAnimated(true);
    } else if (popover_) {
        auto shown = std::move(popover_);
        popover_.reset();
        visibleMenu_.reset();
        shown->dismissPopoverAnimated(true);
    }
}

// Scales so the longer side is at most kMaxPhotoSide while keeping the ratio: 4000×3000 becomes
// kMaxPhotoSide wide and 0.75 of it high. Square and taller pictures are checked on their height.
// Pictures within the limit come back unchanged and are never enlarged.
gfx::Size WDCanvasController::pickedPhotoSize(gfx::Size size) {
    if (size.width > size.height && size.width > kMaxPhotoSide)
        return {kMaxPhotoSide, size.height / size.width * kMaxPhotoSide};
    if (size.height > kMaxPhotoSide)
        return {size.width / size.height * kMaxPhotoSide, kMaxPhotoSide};
    return size;
}

// Photos go into the canvas's photo layer, which this screen leaves at the
// bottom one.
bool WDCanvasController::refusesPhotoForHiddenLayer() const {
    return canvas_ && canvas_->refusesPhotoForHiddenLayer(canvas_->backgroundLayerIndex());
}

void WDCanvasController::placePickedPhoto(const gfx::ImagePtr& image) {
    // Null images, zero-sized images and a missing canvas are ignored without a message.
    if (!image || image->pixelWidth() == 0 || image->pixelHeight() == 0 || !canvas_) return;
    // The layer may have been hidden while the photo was chosen.
    if (refusesPhotoForHiddenLayer()) return;
    const gfx::Size size =
        pickedPhotoSize({double(image->pixelWidth()), double(image->pixelHeight())});
    // Each side is rounded and kept at least 1. For a picture 10000 wide and 2 high, the height is
    // 2/10000 of kMaxPhotoSide; that rounds to 0 for any limit under 2500 and is raised to 1.
    const int width = std::max(1, int(std::lround(size.width)));
    const int height = std::max(1, int(std::lround(size.height)));
    // A placement the canvas refuses gets a general message.
    if (!canvas_->beginPhotoPlacement(image->resized(width, height)))
        showPictureFailure("Cannot Place Photo", "The picture could not be placed.");
}

// A tap on the button of the menu already showing closes it. The menu is built from rows only on
// first use, and later calls pass an empty list that goes unused. Each showing wraps the menu view
// in a new plain view controller sized to the menu.
void WDCanvasController::showMenu(std::shared_ptr<WDMenu>& menu,
                                  const std::vector<std::shared_ptr<WDMenuItem>>& rows,
                                  const ui::ViewPtr& sender) {
    // The menu is compared only when the content's view is already loaded.
    if (menu && popover_ && popover_->contentViewController() &&
        popover_->contentViewController()->isViewLoaded() &&
        popover_->contentViewController()->view() == menu) {
        hidePopovers();
        return;
    }
    if (!menu) {
        menu = WDMenu::create(rows);
        menu->setDelegate(std::weak_ptr<ui::PopoverControllerDelegate>(self()));
    }
    auto holder = std::make_shared<ui::ViewController>();
    holder->setView(menu);
    holder->setPreferredContentSize(menu->frame().size);
    auto shown = runPopoverWithController(holder, sender);
    popover_->setPopoverContentSize(menu->frame().size);
    // visibleMenu_ is set before validateVisibleMenuItems runs.
    visibleMenu_ = menu;
    validateVisibleMenuItems();
    menu->setPopover(shown);
}

void WDCanvasController::showGearMenu(const ui::ViewPtr& sender) {
    // Rows are built only while the menu does not exist yet.
    showMenu(gearMenu_, gearMenu_ ? WDMenu::Items{} : gearMenuRows(), sender);
}

void WDCanvasController::showActionMenu(const ui::ViewPtr& sender) {
    showMenu(actionMenu_, actionMenu_ ? WDMenu::Items{} : actionMenuRows(), sender);
}

// Each row's action runs on the controller only if it is still alive, and a cancel button always
// ends the sheet.
std::shared_ptr<WDActionSheet> WDCanvasController::showSheet(const std::vector<SheetRow>& rows) {
    auto sheet = WDActionSheet::sheet();
    const auto weak = weakSelf();
    for (const auto& [title, action] : rows)
        sheet->addButtonWithTitle(title, [weak, action = action](WDTagProvider&) {
            if (auto strong = weak.lock()) action(*strong);
        });
    sheet->addCancelButton();
    sheet->setDelegate(std::weak_ptr<WDActionSheetDelegate>(self()));
    sheet->platformSheet()->showInView(ui::ViewController::view());
    return sheet;
}

void WDCanvasController::actionSheetDismissed(WDActionSheet& sheet) {
    // Forgets the stored gear or share sheet once it closes; other sheets leave both fields as
    // they are.
    if (&sheet == gearSheet_.get()) gearSheet_.reset();
    if (&sheet == shareSheet_.get()) shareSheet_.reset();
}
