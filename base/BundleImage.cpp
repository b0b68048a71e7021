#include "base/BundleImage.h"

#include "base/BundleImageToFit.h"
#include "platform/gfx/PictureFile.h"
#include "platform/sys/Log.h"
#include "platform/sys/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <tuple>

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

namespace {

// Decoded bundle pictures, kept for the process: the same icons are asked
// for by every screen that is built, and again each time one is built anew.
// Images never change, so one decoded picture serves every caller. A file
// is known by where it is and by its identity on disk, so a file replaced
// under the same name is decoded again. Only small pictures are kept, and
// no more than a bounded total, so a long session holds no more than its
// icons.
class BundleImageCache {
public:
    static constexpr size_t kLargestKeptBytes = 256 * 1024;
    static constexpr size_t kMostKeptBytes = 32 * 1024 * 1024;

    struct FileIdentity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        int64_t modifiedSeconds = 0;
        int64_t modifiedNanoseconds = 0;
        bool operator==(const FileIdentity&) const = default;
    };

    static std::optional<FileIdentity> identify(const std::filesystem::path& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
        return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec,
                            info.st_mtim.tv_nsec};
    }

    gfx::ImagePtr find(const std::filesystem::path& path, gfx::GreyDecoding grey,
                       const FileIdentity& identity) {
        std::lock_guard lock(mutex_);
        const auto found = entries_.find({path.string(), grey});
        if (found == entries_.end() || !(found->second.identity == identity)) return nullptr;
        return found->second.image;
    }

    void keep(const std::filesystem::path& path, gfx::GreyDecoding grey,
              const FileIdentity& identity, const gfx::ImagePtr& image) {
        const size_t bytes = image->bitmap().byteCount();
        if (bytes > kLargestKeptBytes) return;
        std::lock_guard lock(mutex_);
        auto& entry = entries_[{path.string(), grey}];
        if (entry.image) keptBytes_ -= entry.image->bitmap().byteCount();
        if (keptBytes_ + bytes > kMostKeptBytes) {
            entries_.erase({path.string(), grey});
            return;
        }
        entry = {identity, image};
        keptBytes_ += bytes;
    }

private:
    struct Entry {
        FileIdentity identity;
        gfx::ImagePtr image;
    };
    std::mutex mutex_;
    std::map<std::tuple<std::string, gfx::GreyDecoding>, Entry> entries_;
    size_t keptBytes_ = 0;
};

BundleImageCache& bundleImageCache() {
    static BundleImageCache* cache = new BundleImageCache; // used until the process ends
    return *cache;
}

} // namespace

gfx::ImagePtr bundleImageNamed(std::string_view name, gfx::GreyDecoding grey) {
    const auto path = bundleImagePath(name);
    if (!path) return nullptr;
    const auto identity = BundleImageCache::identify(*path);
    if (!identity) return nullptr;
    auto& cache = bundleImageCache();
    if (auto kept = cache.find(*path, grey, *identity)) return kept;
    auto image = decodedBundleImage(name, [&](const std::filesystem::path& file) {
        return gfx::Image::decodeFile(file, 1.0, grey);
    });
    if (image) cache.keep(*path, grey, *identity, image);
    return image;
}

gfx::ImagePtr bundleImageToFit(std::string_view name, gfx::PixelSize fit, double scale) {
    return decodedBundleImage(name, [&](const std::filesystem::path& path) {
        return gfx::decodePictureFileToFit(path, fit, scale);
    });
}
