// Arbitrary bytes installed as a packed painting into the library, as an
// import does: the files of the archive that its painting uses are read, the
// painting is read exactly as an open reads it, and only then written as a
// new painting folder. Either the folder is there and opens, or the import
// failed with an error and left nothing in the library (no folder, no
// hidden temporary).
#include "document/CodedClasses.h"
#include "document/PackedPainting.h"
#include "document/PaintingLibraryFolder.h"
#include "engine/WDShaderTool.h"
#include "platform/sys/InputStream.h"
#include "platform/sys/Paths.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path library = [] {
        registerCodedClasses();
        WDShaderTool::sharedShader()->makeCurrent();
        const fs::path folder = sys::Paths::home() / "fuzz-install" / "paintings";
        fs::create_directories(folder);
        return folder;
    }();
    sys::MemoryInputStream stream(std::span(data, size));
    std::optional<sys::Error> error;
    auto files = PackedPainting::read(stream, &error);
    if (!files) return 0;
    const fs::path folder = library / "Imported.pentimo_unpacked";
    const auto failed = PaintingLibraryFolder::installArchive(*files, folder);
    std::error_code ignored;
    size_t left = 0;
    for (const auto& entry : fs::directory_iterator(library, ignored)) {
        (void)entry;
        ++left;
    }
    if (failed) {
        if (failed->domain != "WDPaintingManager" || left != 0) __builtin_trap();
    } else if (left != 1 || !fs::is_regular_file(folder / "painting.json")) {
        __builtin_trap();
    }
    fs::remove_all(folder, ignored);
    return 0;
}
