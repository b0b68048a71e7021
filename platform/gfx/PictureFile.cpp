#include "platform/gfx/PictureFile.h"

#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/PngCodec.h"

#include <fstream>

namespace gfx {

namespace {

// Files bigger than this cannot hold a picture we would decode.
constexpr std::uintmax_t kMaxImageFileBytes = 1ull << 30;

} // namespace

sys::Expected<std::vector<uint8_t>> readPictureFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error)
        return imageCodecError(ImageCodecError::FileUnreadable,
                               path.string() + ": " + error.message());
    if (length > kMaxImageFileBytes)
        return imageCodecError(ImageCodecError::TooLarge, path.string() + ": the file is too big");
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(length)))
        return imageCodecError(ImageCodecError::FileUnreadable,
                               path.string() + ": the file cannot be read");
    return bytes;
}

sys::Expected<ImagePtr> decodePictureFileToFit(const std::filesystem::path& path, PixelSize fit,
                                               double scale, const DecodeLimits& limits) {
    if (fit.width < 1 || fit.height < 1)
        return imageCodecError(ImageCodecError::Unsupported, "nothing to fit the picture into");
    const auto bytes = readPictureFile(path);
    if (!bytes) return bytes.error();
    sys::Expected<Bitmap> bitmap = imageCodecError(ImageCodecError::UnknownFormat,
                                                   "the data is neither a PNG nor a JPEG picture");
    if (hasPNGSignature(*bytes)) {
        bitmap = decodePNGToFit(*bytes, fit, limits);
    } else if (hasJPEGSignature(*bytes)) {
        bitmap = decodeJPEG(*bytes, GreyDecoding::ExpandToRGBA, limits);
        if (bitmap) bitmap = reducedToFit(std::move(bitmap).value(), fit);
    }
    if (!bitmap) return bitmap.error();
    return Image::create(std::move(bitmap).value(), scale);
}

} // namespace gfx
