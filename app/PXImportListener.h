/*
 * Declares one object that serves as both the image picker's delegate and the reference views'
 * delegate for the main screen. It keeps only a weak link to that screen, so a picker or reference
 * view holding the listener does not keep the screen alive.
 */
#pragma once

// Hears the image picker and the reference pictures for the main screen
// and passes each answer on to it.

#include "platform/ui/ImagePickerController.h"
#include "screens/PXImageReferenceView.h"

#include <memory>

// A forward declaration is enough here, because the header stores only a weak_ptr to the screen.
class PXCanvasViewController;

class PXImportListener : public ui::ImagePickerControllerDelegate,
                         public PXImageReferenceViewDelegate {
public:
    explicit PXImportListener(std::weak_ptr<PXCanvasViewController> screen)
        : screen_(std::move(screen)) {}

    void imagePickerControllerDidFinishPickingPhotos(ui::ImagePickerController& picker,
                                                     const std::vector<gfx::ImagePtr>& photos,
                                                     const std::vector<std::string>& assets,
                                                     bool isSelectOriginalPhoto) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void referenceViewDidTap(PXImageReferenceView& view) override;
    void referenceViewDidLongPress(PXImageReferenceView& view) override;

private:
    // This may be empty or expired by the time any callback runs.
    std::weak_ptr<PXCanvasViewController> screen_;
};
