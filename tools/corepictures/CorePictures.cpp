/*
 * Lists every picture the build step makes and turns each one into a file. corePictures builds the
 * list in a fixed order, shapes then help pictures then effect thumbnails, each entry carrying a
 * function that draws it. A caller runs make, passes the image to encodePicture, then hands the
 * bytes to writeResource. Thumbnails become JPEG files and all the others PNG.
 */
#include "tools/corepictures/CorePictures.h"

#include "platform/gfx/JpegCodec.h"
#include "platform/sys/FileIO.h"
#include "tools/corepictures/EffectThumbnails.h"
#include "tools/corepictures/HelpPictures.h"
#include "tools/corepictures/ShapePictures.h"

#include <string_view>

namespace corepictures {

namespace fs = std::filesystem;

std::vector<CorePicture> corePictures() {
    std::vector<CorePicture> all;
    // Each shape or thumbnail name is captured by value, so the drawing functions stay valid after
    // the loop.
    for (const ShapePicture& shape : shapePictures())
        all.push_back({shape.name, shape.name + ".png", false, "shapes",
                       [shape] { return drawShapePicture(shape); }});
    for (const HelpPicture& help : helpPictures())
        all.push_back({help.name, help.name + ".png", false, "scenes", help.make});
    for (const std::string& name : thumbnailNames())
        all.push_back(
            {name, name + ".jpg", true, "thumbnails", [name] { return effectThumbnail(name); }});
    return all;
}

sys::Expected<std::vector<uint8_t>> encodePicture(const CorePicture& picture,
                                                  const gfx::ImagePtr& image) {
    // A picture that drew nothing gives error code 1 with its name.
    if (!image) return sys::Error::make("corepictures", 1, picture.name + ": nothing drawn");
    // Full-resolution colour: the thumbnails are small, and the effects'
    // fine coloured detail (dots, edges) must stay as the effect made it.
    if (picture.jpeg) return gfx::encodeJPEG(image->bitmap(), 0.98, gfx::JPEGChroma::Full);
    return image->encodePNG();
}

std::optional<std::string> writeResource(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::error_code code;
    // A failure to make the folders is not reported here; the write that follows fails instead and
    // says why.
    fs::create_directories(file.parent_path(), code);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto failed = sys::FileIO::writeAtomically(file, text))
        return file.string() + ": " + failed->description();
    // The mode is set after the atomic write, giving owner read and write and read for everyone
    // else, and a failure here is reported as well.
    fs::permissions(file,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::others_read,
                    code);
    if (code) return file.string() + ": " + code.message();
    return std::nullopt;
}

} // namespace corepictures
