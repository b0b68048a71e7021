#pragma once

#include "platform/gfx/Image.h"
#include "platform/sys/Error.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace ui {

enum class PhotoAuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

// The photo library on a desktop: PNG files in the folder "Pentimo" of the
// person's pictures folder (see PicturesFolder.h), named "Pentimo 1.png",
// "Pentimo 2.png"…: every save makes a new file and never overwrites one.
// Always authorised, unless a test says otherwise.
class PhotoLibrary {
public:
    [[nodiscard]] static PhotoAuthorizationStatus authorizationStatus();
    // Answers at once; the answer becomes the status.
    static void requestAuthorization(const std::function<void(PhotoAuthorizationStatus)>& handler);
    // Tests play the person: the status reported until a request, and what
    // a request answers. The reset returns to always authorised.
    static void setAuthorizationForTesting(PhotoAuthorizationStatus status,
                                           PhotoAuthorizationStatus answer);
    static void resetAuthorizationForTesting();
    [[nodiscard]] static std::filesystem::path folder();
    // The path of the new file, or the error that kept it from being written.
    static sys::Expected<std::filesystem::path> saveImage(const gfx::Image& image,
                                                          std::string_view name = "Pentimo");
};

} // namespace ui
