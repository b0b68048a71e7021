#include "platform/gfx/PictureFile.h"

#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/PngCodec.h"
#include "platform/sys/RegularFile.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

namespace gfx {

namespace {

sys::Error fileError(const std::filesystem::path& path, const sys::Error& error) {
    if (error.code == EFBIG)
        return imageCodecError(ImageCodecError::TooLarge, path.string() + ": the file is too big");
    return imageCodecError(ImageCodecError::FileUnreadable,
                           path.string() + ": " + error.description());
}

// A PNG file is decoded as it is read: whatever its chunks hold beside the
// pixels (text, profiles) is passed over without being held. Any other file
// comes back as no value, for the caller to read whole.
std::optional<sys::Expected<ImagePtr>> decodedPNGFileToFit(const std::filesystem::path& path,
                                                           PixelSize fit, double scale,
                                                           const DecodeLimits& limits) {
    // A regular file only: a FIFO or device is refused before it is read.
    auto file = sys::openRegularFile(path, {.mostBytes = kMaxImageFileBytes});
    if (!file) return sys::Expected<ImagePtr>(fileError(path, file.error()));
    uint8_t head[8] = {};
    const ssize_t got = ::pread(file->descriptor(), head, sizeof head, 0);
    if (got != ssize_t(sizeof head) || !hasPNGSignature(head)) return std::nullopt;
    auto bitmap = decodePNGFileToFit(file->descriptor(), file->size(), fit, limits);
    if (!bitmap) return sys::Expected<ImagePtr>(bitmap.error());
    return sys::Expected<ImagePtr>(Image::create(std::move(bitmap).value(), scale));
}

} // namespace

sys::Expected<std::vector<uint8_t>> readPictureFile(const std::filesystem::path& path) {
    // A regular file only: a FIFO or device is refused before it is read.
    auto bytes = sys::readRegularFile(path, {.mostBytes = kMaxImageFileBytes});
    if (!bytes) return fileError(path, bytes.error());
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

sys::Expected<ImagePtr> decodePictureToFit(std::span<const uint8_t> bytes, PixelSize fit,
                                           double scale, const DecodeLimits& limits) {
    if (fit.width < 1 || fit.height < 1)
        return imageCodecError(ImageCodecError::Unsupported, "nothing to fit the picture into");
    sys::Expected<Bitmap> bitmap = imageCodecError(ImageCodecError::UnknownFormat,
                                                   "the data is neither a PNG nor a JPEG picture");
    if (hasPNGSignature(bytes)) {
        bitmap = decodePNGToFit(bytes, fit, limits);
    } else if (hasJPEGSignature(bytes)) {
        bitmap = decodeJPEG(bytes, GreyDecoding::ExpandToRGBA, limits,
                            ReducedDecoding{fit.width, fit.height});
        if (bitmap) bitmap = reducedToFit(std::move(bitmap).value(), fit);
    }
    if (!bitmap) return bitmap.error();
    return Image::create(std::move(bitmap).value(), scale);
}

sys::Expected<ImagePtr> decodePictureFileToFit(const std::filesystem::path& path, PixelSize fit,
                                               double scale, const DecodeLimits& limits) {
    if (fit.width < 1 || fit.height < 1)
        return imageCodecError(ImageCodecError::Unsupported, "nothing to fit the picture into");
    if (auto png = decodedPNGFileToFit(path, fit, scale, limits)) return std::move(*png);
    const auto bytes = readPictureFile(path);
    if (!bytes) return bytes.error();
    return decodePictureToFit(*bytes, fit, scale, limits);
}

sys::Expected<ImagePtr> decodePictureFileForFit(const std::filesystem::path& path, PixelSize fit) {
    if (fit.width >= 1 && fit.height >= 1)
        if (auto png = decodedPNGFileToFit(path, fit, 1.0, {})) return std::move(*png);
    const auto bytes = readPictureFile(path);
    if (!bytes) return bytes.error();
    if (!hasJPEGSignature(*bytes)) return Image::decode(*bytes);
    auto bitmap =
        decodeJPEG(*bytes, GreyDecoding::ExpandToRGBA, {}, ReducedDecoding{fit.width, fit.height});
    if (!bitmap) return bitmap.error();
    return Image::create(std::move(bitmap).value());
}

} // namespace gfx
