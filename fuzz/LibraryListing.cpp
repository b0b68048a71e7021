// A painting folder in the library, made from arbitrary bytes, through the
// library listing's reads (its size and other values, its thumbnail, its
// flattened picture). The bytes are a packed painting (a tar of the folder's
// files); bytes that are none stand for painting.json alone. The listing may
// refuse anything, but it never writes anything but the cached thumbnail
// into the painting's own folder.
#include "document/WDPaintingManager.h"
#include "document/WDTar.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/InputStream.h"
#include "platform/sys/Paths.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>

namespace fs = std::filesystem;

namespace {

WDPaintingManager& library() {
    static WDPaintingManager* made = [] {
        const fs::path documents = sys::Paths::home() / "fuzz-listing";
        // No sample paintings are copied into the library.
        sys::Paths::setResourcesOverride(documents / "no-resources");
        fs::create_directories(documents / "paintings");
        return new WDPaintingManager(documents);
    }();
    return *made;
}

std::map<std::string, std::uintmax_t> contents(const fs::path& folder) {
    std::map<std::string, std::uintmax_t> found;
    std::error_code code;
    for (fs::recursive_directory_iterator it(folder, code), end; !code && it != end;
         it.increment(code)) {
        std::error_code ignored;
        found[fs::relative(it->path(), folder).string()] =
            it->is_regular_file(ignored) ? it->file_size(ignored) : 0;
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WDPaintingManager& manager = library();
    const fs::path folder = manager.pathForName("Fuzzed");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    sys::MemoryInputStream stream(std::span(data, size));
    std::optional<sys::Error> error;
    if (auto entries = WDTar::readTarFromStream(stream, &error)) {
        for (const auto& [name, bytes] : *entries)
            if (sys::FileIO::writeAtomically(
                    folder / name,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
                __builtin_trap();
    } else if (sys::FileIO::writeAtomically(
                   folder / "painting.json",
                   std::string_view(reinterpret_cast<const char*>(data), size))) {
        __builtin_trap();
    }
    auto before = contents(manager.paintingPath());
    (void)manager.getValuesInPainting("Fuzzed", {"dimensions", "uuid", "layers"});
    (void)manager.dimensionOfPaintingWithName("Fuzzed");
    manager.getThumbnail("Fuzzed", [](gfx::ImagePtr) {});
    (void)manager.getFullImage("Fuzzed");
    // Only the cached thumbnail may have been added (or replaced).
    auto after = contents(manager.paintingPath());
    before.erase("Fuzzed.pentimo_unpacked/thumbnail.jpg");
    after.erase("Fuzzed.pentimo_unpacked/thumbnail.jpg");
    if (before != after) __builtin_trap();
    fs::remove_all(folder, ignored);
    return 0;
}
