#include "base/BundleImage.h"

#include "base/BundleImageToFit.h"
#include "platform/gfx/PictureFile.h"
#include "platform/sys/Log.h"
#include "platform/sys/Paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <system_error>

namespace {

bool hasImageExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<std::string_view, 3> kImageExtensions{"png", "jpg", "jpeg"};
    return std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) !=
           kImageExtensions.end();
}

} // namespace

std::optional<std::filesystem::path> bundleImagePath(std::string_view name) {
    if (!sys::Paths::isPlainFileName(name)) return std::nullopt;
    std::string file(name);
    if (!hasImageExtension(name)) file += ".png";
    return sys::Paths::resources() / std::filesystem::u8path(file);
}

namespace {

template <typename Decode> gfx::ImagePtr decodedBundleImage(std::string_view name, Decode decode) {
    const auto path = bundleImagePath(name);
    if (!path) return nullptr;
    std::error_code error;
    if (!std::filesystem::is_regular_file(*path, error)) return nullptr;
    sys::Expected<gfx::ImagePtr> image = decode(*path);
    if (!image) {
        sys::logf("Warning: cannot read the bundle image %s: %s", path->c_str(),
                  image.error().description().c_str());
        return nullptr;
    }
    return *image;
}

} // namespace

gfx::ImagePtr bundleImageNamed(std::string_view name, gfx::GreyDecoding grey) {
    return decodedBundleImage(name, [&](const std::filesystem::path& path) {
        return gfx::Image::decodeFile(path, 1.0, grey);
    });
}

gfx::ImagePtr bundleImageToFit(std::string_view name, gfx::PixelSize fit, double scale) {
    return decodedBundleImage(name, [&](const std::filesystem::path& path) {
        return gfx::decodePictureFileToFit(path, fit, scale);
    });
}
