#include "platform/ui/PhotoLibrary.h"

#include "platform/ui/NewFileWriter.h"

#include <cstdlib>

namespace ui {

void PhotoLibrary::requestAuthorization(
    const std::function<void(PhotoAuthorizationStatus)>& handler) {
    if (handler) handler(authorizationStatus());
}

std::filesystem::path PhotoLibrary::folder() {
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures == '/')
        return std::filesystem::path(pictures) / "Pentimo";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / "Pictures" / "Pentimo";
}

sys::Expected<std::filesystem::path> PhotoLibrary::saveImage(const gfx::Image& image,
                                                             std::string_view name) {
    auto png = image.encodePNG();
    if (!png) return png.error();
    return writeNewFile(folder(), name, "png", *png, FileNumbering::Always);
}

} // namespace ui
