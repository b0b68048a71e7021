// Saving the painting over its own file, writing images into the photo
// library (one, or a list one after another) and the export sheet.

#include "app/PXCanvasViewController.h"

#include "app/FilledFormat.h"
#include "base/ProgressHUD.h"
#include "document/WDDocument.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/PhotoLibrary.h"

namespace {

// Fills the localized two-slot format with the localized failure heading and the error's reason.
std::string failureText(const sys::Error& error) {
    return filledFormat(sys::localized("%@: %@"),
                        {sys::localized("Image Saved Failed"), error.reason()});
}

// Writes one image as a new PNG file of the library.
std::optional<sys::Error> writeToLibrary(const gfx::ImagePtr& image) {
    // A null image counts as a failure, so callers show a failure tip instead of a success tip.
    if (!image) return sys::Error::make("PhotoLibrary", 1, "There is no image to save");
    auto written = ui::PhotoLibrary::saveImage(*image);
    // The library's own error is passed through unchanged for the tip.
    if (!written) return written.error();
    return std::nullopt;
}

} // namespace

// Shows an animated HUD over the view and starts the save. When the save ends, the HUD is hidden
// before then is called with the result.
void PXCanvasViewController::saveDocumentUnderHUD(
    std::function<void(PXCanvasViewController&, bool)> then) {
    // Without a painting there is nothing to save and no HUD to take down.
    if (!document_ || !document_->painting()) return;
    ProgressHUD::showHUDAddedTo(view(), true);
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // The screen is captured weakly: if it is gone when the save ends, neither the HUD removal nor
    // then runs.
    saveDocument([weak, then](bool success) {
        auto self = weak.lock();
        if (!self) return;
        ProgressHUD::hideHUDForView(self->view(), true);
        then(*self, success);
    });
}

void PXCanvasViewController::saveDocument() {
    // The argument-free save reports its result only as a tip.
    saveDocumentUnderHUD([](PXCanvasViewController& self, bool success) {
        self.showTip(sys::localized(success ? "Document saved success!"
                                            : "Document saved failed! Try again!"));
    });
}

// Runs then only with library permission. If permission is already granted, then runs at once on
// the calling thread. If it is not yet decided, the person is asked. Any other status refuses with
// a log line and a tip.
void PXCanvasViewController::withPhotoLibraryAccess(std::function<void()> then) {
    const auto refuse = [weak = std::weak_ptr(sharedController())] {
        sys::log("用户未授权访问相册");
        if (auto self = weak.lock())
            self->showTip(sys::localized("Unauthorized access to photo album"));
    };
    using Status = ui::PhotoAuthorizationStatus;
    switch (ui::PhotoLibrary::authorizationStatus()) {
    case Status::Authorized:
        then();
        return;
    case Status::NotDetermined:
        ui::PhotoLibrary::requestAuthorization([then, refuse](Status answer) {
            // The answer is handed to the main queue before then or refuse runs.
            sys::Queue::main().async([then, refuse, answer] {
                if (answer == Status::Authorized)
                    then();
                else
                    refuse();
            });
        });
        return;
    default:
        refuse();
    }
}

void PXCanvasViewController::saveImageToPhotoAlbum(const gfx::ImagePtr& image) {
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // The image is written only after the permission check succeeds, and only while the screen is
    // still alive.
    withPhotoLibraryAccess([weak, image] {
        if (auto self = weak.lock()) self->saveImage(image);
    });
}

// Writes on the calling thread. The result tip is posted to the main queue and is skipped if the
// screen is gone by then.
void PXCanvasViewController::saveImage(const gfx::ImagePtr& image) {
    auto error = writeToLibrary(image);
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    sys::Queue::main().async([weak, error] {
        auto self = weak.lock();
        if (!self) return;
        self->showTip(error ? failureText(*error) : sys::localized("Image Saved Success!"));
    });
}

void PXCanvasViewController::saveImagesToAlbum(ImageList images) {
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // The HUD is shown only after access is granted, so a refusal never leaves a HUD up.
    withPhotoLibraryAccess([weak, images] {
        auto self = weak.lock();
        if (!self) return;
        ProgressHUD::showHUDAddedTo(self->view(), true);
        // The run ends with its result tip in the middle of the screen, where
        // the HUD is: a HUD still fading there would show through the tip
        // as an empty square, so it goes at once.
        self->saveImages(images, [weak] {
            if (auto self = weak.lock()) ProgressHUD::hideAllHUDsForView(self->view(), false);
        });
    });
}

// Consumes the shared list from the front, so the caller's list shrinks as the run goes. For three
// images, three writes happen on three turns of the main queue. A fourth call then finds the list
// empty and shows the single success tip. A null or empty list is reported as a success at once.
// Completion runs exactly once, on success or on the first failure.
void PXCanvasViewController::saveImages(ImageList images, std::function<void()> completion) {
    if (!images || images->empty()) {
        showTip(sys::localized("Image Saved Success!"));
        if (completion) completion();
        return;
    }
    const gfx::ImagePtr image = images->front();
    images->erase(images->begin());
    auto error = writeToLibrary(image);
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // One image per turn of the main queue, so that the screen stays alive
    // between them; the first failure ends the run.
    sys::Queue::main().async([weak, images, completion, error] {
        auto self = weak.lock();
        if (!self) return;
        if (!error) {
            self->saveImages(images, completion);
            return;
        }
        self->showTip(failureText(*error));
        if (completion) completion();
    });
}

void PXCanvasViewController::imageDidFinishSaving(const gfx::ImagePtr& /*image*/,
                                                  const std::optional<sys::Error>& error) {
    // Shows the same tip text as saveImage does for a single image.
    showTip(error ? failureText(*error) : sys::localized("Image Saved Success!"));
}

// Returns one image per layer, in the painting's layer order. Without a painting the list is
// empty, which saveImages reports as a success.
PXCanvasViewController::ImageList PXCanvasViewController::layerImages() const {
    auto images = std::make_shared<std::vector<gfx::ImagePtr>>();
    if (auto current = painting())
        for (const auto& layer : current->layers())
            images->push_back(layer->image());
    return images;
}

std::optional<ui::SharedItem> PXCanvasViewController::paintingShareItem(int64_t kind) const {
    // Over white the painting goes as an image; the others as PNG data, so
    // that their transparency is kept as it is.
    if (kind == 0) {
        auto image = shareRowImage(0);
        // A missing image gives no item at all, rather than an empty one.
        if (!image) return std::nullopt;
        return ui::SharedItem::withImage(image, "Painting");
    }
    return pngShareItem(shareRowImage(kind), kind == 2 ? "Layer" : "Painting");
}

void PXCanvasViewController::exportPainting(int64_t /*unused*/) {
    // The argument is ignored. The alert offers three share kinds, numbered 0 to 2 in row order,
    // then the album save and Cancel.
    auto sheet = ui::AlertController::alertControllerWithTitle(sys::localized("Share"), "",
                                                               ui::AlertControllerStyle::Alert);
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    // Builds one handler per share kind. Each handler holds the screen weakly and does nothing
    // once the screen is gone.
    const auto shareKind = [weak](int64_t kind) {
        return [weak, kind](ui::AlertAction&) {
            if (auto self = weak.lock()) self->shareImage(self->paintingShareItem(kind));
        };
    };
    sheet->addAction(
        ui::AlertAction::actionWithTitle(sys::localized("Share With White Background Painting"),
                                         ui::AlertActionStyle::Default, shareKind(0)));
    sheet->addAction(ui::AlertAction::actionWithTitle(
        sys::localized("Share With Transparent Background Painting"), ui::AlertActionStyle::Default,
        shareKind(1)));
    sheet->addAction(ui::AlertAction::actionWithTitle(
        sys::localized("Share With Current Transparent Background Layer"),
        ui::AlertActionStyle::Default, shareKind(2)));
    sheet->addAction(
        ui::AlertAction::actionWithTitle(sys::localized("Save All Layers To Album"),
                                         ui::AlertActionStyle::Default, [weak](ui::AlertAction&) {
                                             if (auto self = weak.lock())
                                                 self->saveImagesToAlbum(self->layerImages());
                                         }));
    // Cancel has no handler, so it only closes the alert.
    sheet->addAction(ui::AlertAction::actionWithTitle(sys::localized("Cancel"),
                                                      ui::AlertActionStyle::Cancel, {}));
    presentViewController(sheet, true);
}
