/*
 * Paints one brush's sample stroke and writes it as <preview>.png, and also gives the
 * replace-then-chmod write that the tool's sheet and stamp outputs share. writeSample stops at the
 * first step that fails and puts a reason in the result's error.
 */
#include "tools/strokesamples/SampleFiles.h"

#include "brush/WDBrush.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"

#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace strokesamples {

bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // writeAtomically returns something only on failure, so a null result means the whole new file
    // is in place.
    if (auto failed = sys::FileIO::writeAtomically(path, text)) {
        error = path.string() + ": " + failed->description();
        return false;
    }
    std::error_code code;
    // Mode 0644 is set after the write; the error_code overload reports a failure instead of
    // throwing.
    fs::permissions(path,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::others_read,
                    code);
    if (code) {
        error = path.string() + ": " + code.message();
        return false;
    }
    return true;
}

SampleFile writeSample(const std::shared_ptr<WDBrush>& brush, const fs::path& folder) {
    SampleFile file;
    if (!brush || !brush->previewName()) {
        file.error = "a brush without a preview name";
        return file;
    }
    const std::string& name = *brush->previewName();
    // Names such as ../outside are refused before any path is built, so no file lands outside
    // folder.
    if (!sys::Paths::isPlainFileName(name)) {
        file.error = name + ": not a plain file name";
        return file;
    }
    const fs::path path = folder / fs::u8path(name + ".png");
    const auto image = BrushSampleImages::sampleImage(brush, &file.road);
    if (!image || !BrushSampleImages::showsMarks(*image)) {
        std::error_code code;
        // Removes a file an earlier run left; the error code is never read, so a missing file is
        // fine here.
        fs::remove(path, code);
        file.error = name + ": the brush painted nothing, so it has no sample";
        return file;
    }
    auto bytes = image->encodePNG();
    if (!bytes) {
        file.error = name + ": " + bytes.error().description();
        return file;
    }
    file.written = writeFile(path, *bytes, file.error);
    return file;
}

} // namespace strokesamples
