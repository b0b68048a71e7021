/*
 * Builds configured image picker controllers. The max-count factory sets every option, and the two
 * shorter factories call it with a limit of one picture. The shortest factory passes no delegate
 * and the default folder.
 */
#include "screens/PXImagePicker.h"

std::shared_ptr<ui::ImagePickerController>
PXImagePicker::imagePickerWithMaxCount(size_t maxCount,
                                       std::weak_ptr<ui::ImagePickerControllerDelegate> delegate,
                                       std::filesystem::path folder) {
    auto picker =
        std::make_shared<ui::ImagePickerController>(std::move(delegate), std::move(folder));
    picker->setMaxImagesCount(maxCount);
    picker->setColumnNumber(kColumns);
    picker->setSortAscendingByModificationDate(true);
    picker->setIconThemeColour(kThemeColour);
    picker->setCannotSelectLayerColour(kCannotSelectColour);
    picker->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    return picker;
}

std::shared_ptr<ui::ImagePickerController>
PXImagePicker::imagePickerWithDelegate(std::weak_ptr<ui::ImagePickerControllerDelegate> delegate,
                                       std::filesystem::path folder) {
    return imagePickerWithMaxCount(1, std::move(delegate), std::move(folder));
}

std::shared_ptr<ui::ImagePickerController> PXImagePicker::imagePicker() {
    // An empty weak pointer leaves the picker with no delegate to report to.
    return imagePickerWithMaxCount(1, {});
}
