/*
 * Opens a picture file, tells PNG from JPEG by its first eight bytes, and hands the open
 * descriptor and size to that format's file decoder, which reads as it decodes; byte input picks
 * its codec by signature the same way. On the to-fit paths JPEG is decoded at a reduced scale and
 * then brought to the fit with reducedToFit, while PNG shrinks inside its own decoder. Each bitmap
 * becomes an Image at the given scale, and an error at any step is returned in its place.
 */
#include "platform/gfx/PictureFile.h"

#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/PngCodec.h"
#include "platform/sys/RegularFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gfx {

namespace {

// EFBIG becomes TooLarge; any other opening error becomes FileUnreadable, with the path and the
// system's description.
sys::Error fileError(const std::filesystem::path& path, const sys::Error& error) {
    if (error.code == EFBIG)
        return imageCodecError(ImageCodecError::TooLarge, path.string() + ": the file is too big");
    return imageCodecError(ImageCodecError::FileUnreadable,
                           path.string() + ": " + error.description());
}

sys::Error unknownFormat() {
    return imageCodecError(ImageCodecError::UnknownFormat,
                           "the data is neither a PNG nor a JPEG picture");
}

enum class PictureKind { PNG, JPEG };

struct PictureFile {
    sys::OpenRegularFile file;
    PictureKind kind;
};

// A picture file open for decoding, its kind told from its first bytes: a
// file that is neither a PNG nor a JPEG is refused having read no more.
// The decoders then read it as they decode, a buffer at a time.
sys::Expected<PictureFile> openPictureFile(const std::filesystem::path& path) {
    // A regular file only: a FIFO or device is refused before it is read.
    auto file = sys::openRegularFile(path, {.mostBytes = kMaxImageFileBytes});
    if (!file) return fileError(path, file.error());
    // pread leaves the descriptor's position where opening left it, which matters because the PNG
    // file reader goes on with plain read from that position.
    uint8_t head[8] = {};
    ssize_t got;
    do {
        got = ::pread(file->descriptor(), head, sizeof head, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return imageCodecError(ImageCodecError::FileUnreadable,
                               path.string() + ": " + std::strerror(errno));
    // A file shorter than eight bytes gives a shorter span, and hasPNGSignature refuses any span
    // under eight bytes.
    const std::span<const uint8_t> start(head, size_t(got));
    if (hasPNGSignature(start)) return PictureFile{std::move(*file), PictureKind::PNG};
    if (hasJPEGSignature(start)) return PictureFile{std::move(*file), PictureKind::JPEG};
    return unknownFormat();
}

// A decoding error is passed on as it is; otherwise the bitmap is moved into an Image at `scale`.
sys::Expected<ImagePtr> imageOf(sys::Expected<Bitmap> bitmap, double scale) {
    if (!bitmap) return bitmap.error();
    return Image::create(std::move(bitmap).value(), scale);
}

} // namespace

sys::Expected<ImagePtr> decodePictureToFit(std::span<const uint8_t> bytes, PixelSize fit,
                                           double scale, const DecodeLimits& limits) {
    // A fit under one pixel in either direction is refused before the bytes are looked at.
    if (fit.width < 1 || fit.height < 1)
        return imageCodecError(ImageCodecError::Unsupported, "nothing to fit the picture into");
    // Starts as the unknown-format error, so bytes matching neither signature return that error.
    sys::Expected<Bitmap> bitmap = unknownFormat();
    if (hasPNGSignature(bytes)) {
        bitmap = decodePNGToFit(bytes, fit, limits);
    } else if (hasJPEGSignature(bytes)) {
        // The JPEG decoder is given the fit for its reduced decoding, and reducedToFit then brings
        // the result to the fit.
        bitmap = decodeJPEG(bytes, GreyDecoding::ExpandToRGBA, limits,
                            ReducedDecoding{fit.width, fit.height});
        if (bitmap) bitmap = reducedToFit(std::move(bitmap).value(), fit);
    }
    return imageOf(std::move(bitmap), scale);
}

sys::Expected<ImagePtr> decodePictureFile(const std::filesystem::path& path, double scale,
                                          GreyDecoding grey, const DecodeLimits& limits) {
    auto picture = openPictureFile(path);
    if (!picture) return picture.error();
    // The descriptor stays owned by picture->file, which lives until this function returns, so it
    // stays open for the whole decode.
    const int descriptor = picture->file.descriptor();
    const uint64_t size = picture->file.size();
    if (picture->kind == PictureKind::PNG)
        return imageOf(decodePNGFile(descriptor, size, grey, limits), scale);
    return imageOf(decodeJPEGFile(descriptor, size, grey, limits), scale);
}

sys::Expected<ImagePtr> decodePictureFileToFit(const std::filesystem::path& path, PixelSize fit,
                                               double scale, const DecodeLimits& limits) {
    if (fit.width < 1 || fit.height < 1)
        return imageCodecError(ImageCodecError::Unsupported, "nothing to fit the picture into");
    auto picture = openPictureFile(path);
    if (!picture) return picture.error();
    const int descriptor = picture->file.descriptor();
    const uint64_t size = picture->file.size();
    if (picture->kind == PictureKind::PNG)
        return imageOf(decodePNGFileToFit(descriptor, size, fit, limits), scale);
    auto bitmap = decodeJPEGFile(descriptor, size, GreyDecoding::ExpandToRGBA, limits,
                                 ReducedDecoding{fit.width, fit.height});
    if (bitmap) bitmap = reducedToFit(std::move(bitmap).value(), fit);
    return imageOf(std::move(bitmap), scale);
}

// Unlike the other entry points, a fit under one pixel is not refused: PNG is then read at full
// size, and JPEG gets ReducedDecoding with that fit as it stands. No limits are passed, the scale
// is always 1, and the JPEG result is not put through reducedToFit here.
sys::Expected<ImagePtr> decodePictureFileForFit(const std::filesystem::path& path, PixelSize fit) {
    auto picture = openPictureFile(path);
    if (!picture) return picture.error();
    const int descriptor = picture->file.descriptor();
    const uint64_t size = picture->file.size();
    const bool fits = fit.width >= 1 && fit.height >= 1;
    if (picture->kind == PictureKind::PNG)
        return imageOf(fits ? decodePNGFileToFit(descriptor, size, fit)
                            : decodePNGFile(descriptor, size),
                       1.0);
    return imageOf(decodeJPEGFile(descriptor, size, GreyDecoding::ExpandToRGBA, {},
                                  ReducedDecoding{fit.width, fit.height}),
                   1.0);
}

} // namespace gfx
