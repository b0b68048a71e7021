/*
 * Keeps photo authorisation as two atomic values that tests can set, and saves images as PNG files
 * in a subfolder of the pictures folder.
 */
#include "platform/ui/PhotoLibrary.h"

#include "platform/ui/NewFileWriter.h"
#include "platform/ui/PicturesFolder.h"

#include <atomic>

namespace ui {

namespace {

// statusNow is what authorizationStatus reports; requestAnswer is what the next request answers
// and copies into statusNow.
std::atomic<PhotoAuthorizationStatus> statusNow{PhotoAuthorizationStatus::Authorized};
std::atomic<PhotoAuthorizationStatus> requestAnswer{PhotoAuthorizationStatus::Authorized};

} // namespace

PhotoAuthorizationStatus PhotoLibrary::authorizationStatus() { return statusNow.load(); }

void PhotoLibrary::requestAuthorization(
    const std::function<void(PhotoAuthorizationStatus)>& handler) {
    const auto answer = requestAnswer.load();
    statusNow = answer;
    // The handler runs synchronously on the calling thread, before requestAuthorization returns.
    if (handler) handler(answer);
}

void PhotoLibrary::setAuthorizationForTesting(PhotoAuthorizationStatus status,
                                              PhotoAuthorizationStatus answer) {
    statusNow = status;
    requestAnswer = answer;
}

void PhotoLibrary::resetAuthorizationForTesting() {
    setAuthorizationForTesting(PhotoAuthorizationStatus::Authorized,
                               PhotoAuthorizationStatus::Authorized);
}

std::filesystem::path PhotoLibrary::folder() { return picturesFolder() / "Pentimo"; }

sys::Expected<std::filesystem::path> PhotoLibrary::saveImage(const gfx::Image& image,
                                                             std::string_view name) {
    auto png = image.encodePNG();
    if (!png) return png.error();
    // With Always numbering, the first save is named "<name> 1.png" and the next "<name> 2.png".
    // An encoding failure is returned before any file is touched.
    return writeNewFile(folder(), name, "png", *png, FileNumbering::Always);
}

} // namespace ui
