#include "platform/gfx/PictureFile.h"

#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/PngCodec.h"
#include "platform/sys/RegularFile.h"

#include <cerrno>

namespace gfx {

namespace {

// Files bigger than this cannot hold a picture we would decode.
constexpr std::uintmax_t kMaxImageFileBytes = 1ull << 30;

} // namespace

sys::Expected<std::vector<uint8_t>> readPictureFile(const std::filesystem::path& path) {
    // A regular file only: a FIFO or device is refused before it is read.
    auto bytes = sys::readRegularFile(path, {.mostBytes = kMaxImageFileBytes});
    if (!bytes) {
        if (bytes.error().code == EFBIG)
            return imageCodecError(ImageCodecError::TooLarge,
                                   path.string() + ": the file is too big");
        return imageCodecError(ImageCodecError::FileUnreadable,
                               path.string() + ": " + bytes.error().description());
    }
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
    const auto bytes = readPictureFile(path);
    if (!bytes) return bytes.error();
    return decodePictureToFit(*bytes, fit, scale, limits);
}

sys::Expected<ImagePtr> decodePictureFileForFit(const std::filesystem::path& path, PixelSize fit) {
    const auto bytes = readPictureFile(path);
    if (!bytes) return bytes.error();
    if (hasPNGSignature(*bytes)) return decodePictureToFit(*bytes, fit);
    if (!hasJPEGSignature(*bytes)) return Image::decode(*bytes);
    auto bitmap =
        decodeJPEG(*bytes, GreyDecoding::ExpandToRGBA, {}, ReducedDecoding{fit.width, fit.height});
    if (!bitmap) return bitmap.error();
    return Image::create(std::move(bitmap).value());
}

} // namespace gfx
