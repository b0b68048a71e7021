#pragma once

// Makes the photo picker the main screen opens to import a picture: pictures
// only (no animated images), four columns, oldest first, full screen, in the
// program's green. There is no camera, video or cropping on a desktop.

#include "platform/ui/ImagePickerController.h"

#include <cstddef>
#include <filesystem>
#include <memory>

class PXImagePicker {
public:
    PXImagePicker() = delete;

    static constexpr ui::Colour kThemeColour{31.0 / 255, 185.0 / 255, 34.0 / 255, 1};
    // What covers the pictures that can no longer be chosen.
    static constexpr ui::Colour kCannotSelectColour = ui::Colour::grey(1, 0.8);
    static constexpr int kColumns = 4;

    // A picker of at most maxCount pictures of the folder (empty: the photo
    // library's) reporting to the delegate.
    [[nodiscard]] static std::shared_ptr<ui::ImagePickerController>
    imagePickerWithMaxCount(size_t maxCount,
                            std::weak_ptr<ui::ImagePickerControllerDelegate> delegate,
                            std::filesystem::path folder = {});
    // The same for one picture.
    [[nodiscard]] static std::shared_ptr<ui::ImagePickerController>
    imagePickerWithDelegate(std::weak_ptr<ui::ImagePickerControllerDelegate> delegate,
                            std::filesystem::path folder = {});
    // One picture, nobody told.
    [[nodiscard]] static std::shared_ptr<ui::ImagePickerController> imagePicker();
};
