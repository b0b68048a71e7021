// Importing a picture: as a floating reference to copy from, or into a
// layer through the canvas's placement. Also the reference pictures on the
// screen and the tap that toggles the interface.

#include "app/PXCanvasViewController.h"

#include "app/PXChoiceAlert.h"
#include "app/PXImageRequestResult.h"
#include "app/PXImportListener.h"
#include "base/DeviceData.h"
#include "base/PXData.h"
#include "base/PictureChoice.h"
#include "canvas/WDCanvas.h"
#include "engine/WDPainting.h"
#include "platform/gfx/PictureFile.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/PortalFileChooser.h"
#include "platform/ui/Screen.h"
#include "screens/PXImagePicker.h"
#include "screens/PXImageReferenceView.h"

#include <algorithm>
#include <cmath>

namespace {

// Keys and values of imagePickerInfo, which imagePickerDoneWithImage reads to route the next
// picture: kToReference makes a floating reference, and kToLayer places the picture in the layer
// stored under kLayerIndex.
constexpr const char* kDestination = "imagePickerDestination";
constexpr const char* kLayerIndex = "layerIndex";
constexpr int64_t kToLayer = 0;
constexpr int64_t kToReference = 1;

// Gives nullopt only when the key is absent; a present entry is read through int64Value whatever
// it holds.
std::optional<int64_t> intEntry(const sys::Dictionary& info, const char* key) {
    const sys::Value* found = info.find(key);
    if (!found) return std::nullopt;
    return found->int64Value();
}

} // namespace

// Listener ---------------------------------------------------------------------------

void PXImportListener::imagePickerControllerDidFinishPickingPhotos(
    ui::ImagePickerController& picker, const std::vector<gfx::ImagePtr>& photos,
    const std::vector<std::string>& assets, bool /*isSelectOriginalPhoto*/) {
    // Sends the photos and asset ids on only while the screen still exists; the listener holds it
    // weakly, and the original-photo flag is dropped.
    if (auto screen = screen_.lock()) screen->imagePickerDidFinishPicking(picker, photos, assets);
}

// Needs no screen, so the picker still closes after the screen is gone.
void PXImportListener::imagePickerControllerDidCancel(ui::ImagePickerController& picker) {
    // The picker does not close itself.
    picker.dismissViewControllerAnimated(true);
}

// Taps and long presses on a reference picture go to the screen, if it still exists.
void PXImportListener::referenceViewDidTap(PXImageReferenceView& view) {
    if (auto screen = screen_.lock()) screen->referenceViewDidTap(view);
}

void PXImportListener::referenceViewDidLongPress(PXImageReferenceView& view) {
    if (auto screen = screen_.lock()) screen->referenceViewDidLongPress(view);
}

// Choosing the destination ---------------------------------------------------------

void PXCanvasViewController::importPicture(int64_t layerIndex) {
    // With no picture yet, each choice opens a picker: the reference through addReferenceFigure,
    // the layer through didAddLayerBackground.
    presentImportChoice(layerIndex, nullptr);
}

// A file dropped on the screen is decoded at once, and both choices then route that decoded
// picture.
void PXCanvasViewController::importDroppedPicture(const std::filesystem::path& file) {
    const auto current = painting();
    if (!current) return;
    auto image = decodedPickedPicture(file);
    if (!image) {
        sys::logf("Cannot import a dropped picture: %s", image.error().description().c_str());
        // With no degraded preview kept, the failure alert shows the general hint and no button
        // for the small picture.
        userPickerDegradedPicture = nullptr;
        PXImageRequestResult failed;
        failed.error = image.error().description();
        showImagePickerFail(failed);
        return;
    }
    // The dropped picture goes to the active layer unless the reference is chosen.
    presentImportChoice(int64_t(current->indexOfActiveLayer()), scaledPickedPicture(*image));
}

// With a picture in hand (a dropped file) each choice routes it at once;
// without one, each asks the picker for one.
void PXCanvasViewController::presentImportChoice(int64_t layerIndex, const gfx::ImagePtr& picture) {
    // Each action holds the screen weakly and does nothing if it is gone before the choice is
    // made.
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    presentViewController(
        makeChoices(
            "Import Picture", std::nullopt,
            {{"Reference Figure",
              [weak, picture] {
                  auto self = weak.lock();
                  if (!self) return;
                  if (!picture) return self->addReferenceFigure();
                  // imagePickerInfo is set before the call because imagePickerDoneWithImage reads
                  // it to pick the destination and then clears it.
                  self->imagePickerInfo = sys::Dictionary{{kDestination, sys::Value(kToReference)}};
                  self->imagePickerDoneWithImage(picture);
              }},
             {"Import To Current Layer",
              [weak, layerIndex, picture] {
                  auto self = weak.lock();
                  if (!self) return;
                  if (!picture) return self->didAddLayerBackground(layerIndex);
                  self->imagePickerInfo = sys::Dictionary{{kDestination, sys::Value(kToLayer)},
                                                          {kLayerIndex, sys::Value(layerIndex)}};
                  // The index is also kept in backgroundLayerIndex, which routing reads only when
                  // imagePickerInfo is empty; here the kLayerIndex entry decides.
                  self->backgroundLayerIndex = layerIndex;
                  self->imagePickerDoneWithImage(picture);
              }}}),
        true);
}

void PXCanvasViewController::addReferenceFigure() {
    // The destination is written before the picker opens, so whichever path brings the picture
    // back finds it ready.
    imagePickerInfo = sys::Dictionary{{kDestination, sys::Value(kToReference)}};
    showPhotoBrowser();
}

void PXCanvasViewController::showPhotoBrowser() { showImagePicker(); }

// The desktop's file chooser where a portal answers; our own picker over
// the person's pictures folder otherwise.
void PXCanvasViewController::showImagePicker() {
    // The callback holds the screen weakly; a chooser answering after the screen is gone changes
    // nothing.
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    choosePictureShowingWait(view(), sys::localized("Import Picture"),
                             [weak](ui::PortalFileChooser::Outcome outcome,
                                    const std::vector<std::filesystem::path>& files) {
                                 auto self = weak.lock();
                                 if (!self) return;
                                 switch (outcome) {
                                 case ui::PortalFileChooser::Outcome::Chosen:
                                     // Only the first chosen file is imported.
                                     self->pictureFileChosen(files.front());
                                     break;
                                 case ui::PortalFileChooser::Outcome::Cancelled:
                                     break;
                                 // Unavailable and Failed both fall back to the screen's own
                                 // picker; only Failed adds a tip.
                                 case ui::PortalFileChooser::Outcome::Unavailable:
                                     self->showOwnImagePicker();
                                     break;
                                 case ui::PortalFileChooser::Outcome::Failed:
                                     self->showOwnImagePicker();
                                     // Over the picker, which would cover the screen's own tip.
                                     self->showSharedTip(sys::localized(kPictureChooserFailedTip));
                                     break;
                                 }
                             });
}

void PXCanvasViewController::showOwnImagePicker() {
    // Made on first use and reused; the same listener also serves every reference picture.
    if (!importListener) importListener = std::make_shared<PXImportListener>(sharedController());
    presentViewController(PXImagePicker::imagePickerWithDelegate(importListener), true);
}

// The same failure path as a dropped file, but without logging.
void PXCanvasViewController::pictureFileChosen(const std::filesystem::path& file) {
    auto image = decodedPickedPicture(file);
    if (!image) {
        userPickerDegradedPicture = nullptr;
        PXImageRequestResult failed;
        failed.error = image.error().description();
        showImagePickerFail(failed);
        return;
    }
    imagePickerDoneWithImage(scaledPickedPicture(*image));
}

// Fetching the picture -------------------------------------------------------------

gfx::Size PXCanvasViewController::pickedPictureSize(gfx::Size size) {
    // Keeps the aspect ratio with the longer side capped. For a cap of 1000, 3000×2000 becomes
    // 1000×667 (2000·1000/3000 = 666.7, rounded). A square picture takes the second branch and
    // gives the same result.
    const double w = size.width, h = size.height;
    // The width counts as the longer side only when strictly larger.
    if (w > h) {
        if (w <= kMaxPickedSide) return size;
        return {kMaxPickedSide, std::round(h * kMaxPickedSide / w)};
    }
    if (h <= kMaxPickedSide) return size;
    return {std::round(w * kMaxPickedSide / h), kMaxPickedSide};
}

sys::Expected<gfx::ImagePtr>
PXCanvasViewController::decodedPickedPicture(const std::filesystem::path& file) {
    // Shrunk as it is read: a picture far larger than the import keeps is
    // never held at its full size.
    const int side = int(kMaxPickedSide);
    // The picture is fitted into a square of kMaxPickedSide on each side, truncated to whole
    // pixels.
    return gfx::decodePictureFileToFit(file, {side, side});
}

// Returns the same pointer when the picture is already within the cap. The max(1, …) keeps a very
// thin picture at one pixel: at a cap of 1000, 5000×1 would round to 1000×0.
gfx::ImagePtr PXCanvasViewController::scaledPickedPicture(const gfx::ImagePtr& image) {
    if (!image) return nullptr;
    const gfx::Size pixels{double(image->pixelWidth()), double(image->pixelHeight())};
    const gfx::Size target = pickedPictureSize(pixels);
    if (target == pixels) return image;
    return image->resized(std::max(1, int(target.width)), std::max(1, int(target.height)));
}

void PXCanvasViewController::imagePickerDidFinishPicking(ui::ImagePickerController& picker,
                                                         const std::vector<gfx::ImagePtr>& photos,
                                                         const std::vector<std::string>& assets) {
    // The picker leaves closing to its delegate.
    picker.dismissViewControllerAnimated(true);
    // A non-empty first asset id marks a library asset. It is only logged and the preview is
    // cleared; any photos sent with it are ignored.
    if (!assets.empty() && !assets.front().empty()) {
        // A library asset is fetched by the library, whose answers come to
        // imageRequestDidAnswer. The desktop's picker hands over pictures.
        userPickerDegradedPicture = nullptr;
        sys::logf("no photo library to fetch asset %s", assets.front().c_str());
        return;
    }
    // Only the first photo is imported.
    if (photos.empty()) return;
    imagePickerDoneWithImage(scaledPickedPicture(photos.front()));
}

void PXCanvasViewController::imageRequestDidAnswer(const PXImageRequestResult& result) {
    // Answers may come on any thread; everything happens on the main one.
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // The result is copied into the task, and the screen is held weakly until the task runs.
    sys::Queue::main().async([weak, result] {
        auto self = weak.lock();
        if (!self) return;
        // Degraded is checked first, so a degraded answer only keeps its preview and waits for a
        // later answer. The failure alert can then offer that preview.
        if (result.degraded) {
            self->userPickerDegradedPicture = result.image;
        } else if (result.cancelled) {
            self->showTip(sys::localized("Image Pick Was Cancelled"));
        } else if (result.image) {
            self->imagePickerDoneWithImage(scaledPickedPicture(result.image));
        } else {
            self->showImagePickerFail(result);
        }
    });
}

void PXCanvasViewController::showImagePickerFail(const PXImageRequestResult& result) {
    // Reads "null" when the result has no error text.
    const std::string error = result.error.value_or("null");
    const bool withPreview = userPickerDegradedPicture != nullptr;
    // The iCloud hint appears only when a preview is kept and the result says the picture is in
    // the cloud.
    const char* hint = withPreview && result.inCloud ? "Image Pick Failed With iCloud Tip"
                                                     : "Image Pick Failed Tip";
    const std::string message =
        sys::localized("Error code") + ": " + error + ". \n" + sys::localized(hint);
    std::vector<std::pair<std::string, PXChoiceAction>> actions;
    if (withPreview) {
        const std::weak_ptr<PXCanvasViewController> weak = sharedController();
        // The preview is read when the button is tapped, not when it is built; if it is null by
        // then, imagePickerDoneWithImage returns at once.
        actions.emplace_back("Use The Small Degraded Picture", [weak] {
            if (auto self = weak.lock())
                self->imagePickerDoneWithImage(self->userPickerDegradedPicture);
        });
    }
    // The message is put together from localised parts; looked up as a key
    // it stays as it is.
    presentViewController(makeChoices("Image Pick Failed", message, actions), true);
}

// Routing --------------------------------------------------------------------------

void PXCanvasViewController::imagePickerDoneWithImage(const gfx::ImagePtr& image) {
    // No picture, or one with no pixels: the destination waits for the next.
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return;

    // A missing destination key gives nullopt, which matches neither branch below. Because the
    // info is not empty, the third branch is skipped too, and the info is only cleared.
    const auto destination =
        imagePickerInfo.empty() ? std::nullopt : intEntry(imagePickerInfo, kDestination);
    if (!imagePickerInfo.empty() && destination == kToReference) {
        const double pw = image->pixelWidth(), ph = image->pixelHeight();
        // Scales the picture to fit a kReferenceSide square, enlarging small ones as well. With a
        // side of 100, 400×200 gives a scale of 0.25 and a size of 100×50.
        const double scale = std::min(kReferenceSide / pw, kReferenceSide / ph);
        const double w = pw * scale, h = ph * scale;
        auto device = DeviceData::Instance();
        // In the top-right corner, but below the row of top buttons: placed
        // over it, a reference would hide the "…" button that stands there.
        double top = device->safeAreaInsets().top + 20;
        // Buttons not made are skipped. The reference sits 10 points below the lowest button, or
        // 20 points below the safe-area top if that is lower.
        for (const auto& button : {undoBtn, redoBtn, clearBtn, filterBtn, layerBtn, moreBtn})
            if (button) top = std::max(top, button->frame().maxY() + 10);
        // The right edge sits 10 points in from the safe touch inset.
        const gfx::Rect frame{view()->bounds().width() - w - 10 - device->safeTouchInsets().right,
                              top, w, h};
        auto reference = PXImageReferenceView::create(frame);
        if (!importListener)
            importListener = std::make_shared<PXImportListener>(sharedController());
        reference->setDelegate(importListener);
        reference->setImage(image);
        imageReferenceFigureViews.push_back(reference);
        // Kept under the mask when the mask is on this view, so the mask still covers every
        // reference.
        if (moreMaskView && moreMaskView->superview() == view())
            view()->insertSubviewBelow(reference, moreMaskView);
        else
            view()->addSubview(reference);
        // References are appended, so the front is the oldest; it is removed once the count passes
        // kMaxReferenceFigures.
        if (imageReferenceFigureViews.size() > kMaxReferenceFigures) {
            imageReferenceFigureViews.front()->removeFromSuperview();
            imageReferenceFigureViews.erase(imageReferenceFigureViews.begin());
        }
    } else if (!imagePickerInfo.empty() && destination == kToLayer) {
        // The index must be non-negative before the unsigned cast and below the layer count;
        // otherwise only a warning is logged and the picture is dropped.
        const auto index = intEntry(imagePickerInfo, kLayerIndex);
        const auto current = painting();
        const bool known =
            index && current && *index >= 0 && uint64_t(*index) < current->layers().size();
        if (known && canvas_) {
            canvas_->setBackgroundLayerIndex(*index);
            placePicture(image);
        } else {
            sys::logf("Warning: no layer %lld to place the picture in",
                      static_cast<long long>(index.value_or(-1)));
        }
    } else if (imagePickerInfo.empty() && canvas_) {
        canvas_->setBackgroundLayerIndex(backgroundLayerIndex);
        placePicture(image);
    }
    imagePickerInfo.clear();
}

void PXCanvasViewController::placePicture(const gfx::ImagePtr& image) {
    // A dropped picture comes without a picker, and a layer may be hidden
    // while the desktop's chooser is open: told here too.
    if (canvas_->refusesPhotoForHiddenLayer(canvas_->backgroundLayerIndex())) return;
    // A placement the canvas refuses to begin gets a tip instead of failing silently.
    if (!canvas_->beginPhotoPlacement(image))
        showTip(sys::localized("The picture could not be placed."));
}

// The picker shown on its own ------------------------------------------------------

void PXCanvasViewController::imagePickerControllerDidFinishPickingImage(
    ui::ViewController& picker, const gfx::ImagePtr& image) {
    // The flag is reset after a picked picture and after a cancel alike.
    picker.dismissViewControllerAnimated(true);
    imagePickerDoneWithImage(scaledPickedPicture(image));
    PXData::Instance()->setIpadAlbamShowLanscape(false);
}

void PXCanvasViewController::imagePickerControllerDidCancel(ui::ViewController& picker) {
    picker.dismissViewControllerAnimated(true);
    PXData::Instance()->setIpadAlbamShowLanscape(false);
}

void PXCanvasViewController::dismissImagePicker(ui::ViewController& picker) {
    // On a tablet with a popover, hiding the popovers takes the place of dismissing the picker.
    if (ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad && popoverController)
        hidePopovers();
    else
        picker.dismissViewControllerAnimated(true);
    PXData::Instance()->setIpadAlbamShowLanscape(false);
}

// Reference pictures ---------------------------------------------------------------

void PXCanvasViewController::referenceViewDidTap(PXImageReferenceView& view) {
    // A tapped reference comes above the other references, but stays under the mask when the mask
    // is on this view.
    auto shown = std::static_pointer_cast<ui::View>(view.shared_from_this());
    if (moreMaskView && moreMaskView->superview() == this->view())
        this->view()->insertSubviewBelow(shown, moreMaskView);
    else
        this->view()->bringSubviewToFront(shown);
}

void PXCanvasViewController::referenceViewDidLongPress(PXImageReferenceView& view) {
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // The dialog holds the reference weakly; if the reference is already gone when Remove is
    // tapped, nothing happens.
    const std::weak_ptr<ui::View> weakView = view.shared_from_this();
    presentViewController(makeChoices("Confirm", "Remove reference figure?",
                                      {{"Remove",
                                        [weak, weakView] {
                                            auto self = weak.lock();
                                            auto shown = weakView.lock();
                                            if (!self || !shown) return;
                                            shown->removeFromSuperview();
                                            // The reference leaves the list by pointer identity,
                                            // so the list keeps only references still on screen.
                                            std::erase_if(
                                                self->imageReferenceFigureViews,
                                                [&](const auto& v) { return v == shown; });
                                        }}}),
                          true);
}

void PXCanvasViewController::moveReferenceFigures(gfx::Size previous, gfx::Size size) {
    // A zero or negative previous size would divide by zero, so the references stay where they
    // are.
    if (previous.width <= 0 || previous.height <= 0) return;
    const float w = float(size.width), h = float(size.height);
    for (const auto& reference : imageReferenceFigureViews) {
        const gfx::Point c = reference->center();
        // Centres keep their proportional place and are clamped to the new size: (300, 200) in
        // 600×400 moves to (400, 300) in 800×600.
        const float x = std::clamp(w * (float(c.x) / float(previous.width)), 0.0f, w);
        const float y = std::clamp(h * (float(c.y) / float(previous.height)), 0.0f, h);
        reference->setCenter({x, y});
        // A reference shown as a thumbnail is fitted to the new size again.
        if (reference->isThumb()) reference->setThumbForSize(size);
    }
}

// Interface toggle -----------------------------------------------------------------

void PXCanvasViewController::oneTap(ui::GestureRecognizer& /*recognizer*/) {
    // Any non-zero interface mode hides the interface; zero shows it.
    if (interfaceMode() != 0)
        hideInterface();
    else
        showInterface();
}
