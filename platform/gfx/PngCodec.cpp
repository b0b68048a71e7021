/*
 * Wraps libpng to decode PNG data from memory or from an open file, and to encode bitmaps either
 * through libpng or through the banded encoder. Every decode goes through decodePNGWith, which
 * creates the read structs and feeds them through readBytes. readPixels then refuses oversized
 * headers, sets conversions to 8-bit grey or RGBA, and either fills a bitmap or streams rows into
 * an AreaReducer. A libpng error arrives in onError, which stores its message in the CodecState
 * and longjmps back to the setjmp in readPixels or writePixels. RGBA is premultiplied after a
 * whole read and unpremultiplied row by row before writing.
 */
#include "platform/gfx/PngCodec.h"

#include "platform/gfx/AreaReducer.h"
#include "platform/gfx/PngBands.h"

#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

// libpng reports errors by longjmp. Each function that calls setjmp below
// keeps every C++ object it needs after the jump outside itself (in the
// structs passed in by reference), so a jump skips no destructor and reads
// no local the jump may have clobbered. The png structs are released by
// their owners on every path.

namespace gfx {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr png_uint_32 kLargestPNGSide = 0x7fffffff;
// Deflate never expands more than this: a 258-byte match costs at least two
// bits.
constexpr uint64_t kLargestDeflateRatio = 1032;

// Holds the last libpng error message; onError reaches it through the error pointer given when the
// png struct is created.
struct CodecState {
    char message[256] = "";
};

// Copies at most 255 characters plus a terminator, and a null message leaves an empty string;
// png_longjmp then jumps to the pending setjmp, so this never returns.
void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<CodecState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

// Warnings are dropped and stop neither reading nor writing.
void onWarning(png_structp, png_const_charp) {}

// ---- reading

// The picture comes either from bytes in memory or from an open file read
// as it is decoded, through a small buffer: a chunk that is passed over is
// then never held, however large.
struct ReadState : CodecState {
    // The memory source and the position read so far in it, used when descriptor is negative.
    std::span<const uint8_t> bytes;
    size_t offset = 0;
    // The file source, read with plain read from the descriptor's current position; fileLeft
    // counts the bytes of `total` not yet read.
    int descriptor = -1;
    uint64_t fileLeft = 0;
    // The last file read; bufferAt is the next byte not yet handed out, so bufferAt equal to
    // buffer.size() means the buffer is spent.
    std::vector<uint8_t> buffer;
    size_t bufferAt = 0;
    // The whole picture's bytes, in memory or in the file.
    uint64_t total = 0;
    DecodeLimits limits;
};

constexpr size_t kFileBufferBytes = 64 * 1024;

// Reads at most 64 KiB and never more than fileLeft, so no more than the given size is ever read.
// An early end of file or a failed read raises a libpng error, which longjmps out of this call.
void refillFromFile(png_structp png, ReadState& state) {
    if (state.fileLeft == 0) png_error(png, "the data ends too early");
    state.buffer.resize(size_t(std::min<uint64_t>(kFileBufferBytes, state.fileLeft)));
    ssize_t got;
    do {
        got = ::read(state.descriptor, state.buffer.data(), state.buffer.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) png_error(png, "the file could not be read");
    if (got == 0) png_error(png, "the data ends too early");
    state.buffer.resize(size_t(got));
    state.bufferAt = 0;
    state.fileLeft -= uint64_t(got);
}

// libpng's read callback. From memory it refuses any request past the end of the span, and offset
// never passes that end, so the subtraction cannot wrap. From a file it loops because one request
// can straddle several refills.
void readBytes(png_structp png, png_bytep out, size_t count) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (state->descriptor < 0) {
        if (count > state->bytes.size() - state->offset) png_error(png, "the data ends too early");
        std::memcpy(out, state->bytes.data() + state->offset, count);
        state->offset += count;
        return;
    }
    while (count > 0) {
        if (state->bufferAt == state->buffer.size()) refillFromFile(png, *state);
        const size_t take = std::min(count, state->buffer.size() - state->bufferAt);
        std::memcpy(out, state->buffer.data() + state->bufferAt, take);
        state->bufferAt += take;
        out += take;
        count -= take;
    }
}

// Owns the read structs outside readPixels, so they are destroyed on each return from
// decodePNGWith, including one after a longjmp.
struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

enum class ReadOutcome { Done, Damaged, TooLarge };

struct ReadTarget {
    // When set, a larger picture is read row by row into `reducer` instead
    // of whole into `bitmap`.
    std::optional<PixelSize> fit;
    // Engaged only for a streamed read; decodePNGWith checks it to decide which result to return.
    std::optional<AreaReducer> reducer;
    std::vector<uint8_t> row;
    Bitmap bitmap;
    std::vector<png_bytep> rows;
    std::string refusal;
};

// The reason a header is refused: more pixels than the limits, or stored
// rows (each a filter byte and the packed samples) that the whole file
// could not hold even at deflate's largest expansion.
std::optional<std::string> refusedHeader(png_structp png, png_infop info, const ReadState& state) {
    const uint64_t width = png_get_image_width(png, info);
    const uint64_t height = png_get_image_height(png, info);
    if (auto refusal = refusedDimensions(width, height, state.limits))
        return width && height ? "picture too large: " + *refusal : *refusal;
    const uint64_t bits = uint64_t(png_get_channels(png, info)) * png_get_bit_depth(png, info);
    // Each stored row is one filter byte plus the packed samples rounded up to whole bytes.
    // Example: 1000 x 1000 RGBA at 8 bits is 32 bits per pixel, so 1000 * 4001 = 4,001,000 stored
    // bytes, and a total of 3,876 bytes or fewer is refused (1032 * 3876 = 4,000,032).
    const uint64_t stored = height * (1 + (width * bits + 7) / 8);
    if (stored > kLargestDeflateRatio * state.total)
        return "the picture declares " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, more than its " + std::to_string(state.total) + " bytes can hold";
    return std::nullopt;
}

ReadOutcome readPixels(ReadStructs& structs, GreyDecoding grey, ReadTarget& target) {
    png_structp png = structs.png;
    png_infop info = structs.info;
    // A libpng error in any call below comes back here with a nonzero value and is reported as
    // damage.
    if (setjmp(png_jmpbuf(png))) return ReadOutcome::Damaged;

    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    // Checked straight after the header, before any row is decoded or pixel memory allocated.
    if (auto refusal =
            refusedHeader(png, info, *static_cast<const ReadState*>(png_get_io_ptr(png)))) {
        target.refusal = std::move(*refusal);
        return ReadOutcome::TooLarge;
    }

    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Grey stays one byte per pixel only when asked for and when the picture is plain grey with no
    // tRNS chunk; grey with alpha or transparency becomes RGBA.
    const bool keepGrey =
        grey == GreyDecoding::KeepGrey && colorType == PNG_COLOR_TYPE_GRAY && !hasTransparency;
    // Together these bring every colour type and depth to 8-bit samples: palette and low-depth
    // grey are expanded, tRNS becomes alpha and 16-bit samples are scaled down; unless grey is
    // kept, grey becomes RGB and an opaque 0xff alpha is added where the picture has none.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (!keepGrey) {
        if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
        if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency)
            png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    }
    // Set before png_read_update_info; a count above one means the picture is interlaced.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const PixelFormat format = keepGrey ? PixelFormat::Grey8 : PixelFormat::RGBA8;
    // The conversions must leave each row exactly width times bytesPerPixel(format) bytes long,
    // the length of a bitmap row.
    if (png_get_rowbytes(png, info) != size_t(width) * bytesPerPixel(format))
        png_error(png, "unexpected row layout after conversion");

    // An interlaced picture fills its rows over several passes: it is read
    // whole and reduced afterwards.
    const PixelSize size{int(width), int(height)};
    // Rows are streamed only when the fitted size differs from the picture's own; an interlaced or
    // grey picture, or one already within the fit, is read whole.
    if (target.fit && format == PixelFormat::RGBA8 && passes == 1 &&
        fittedPixelSize(size, *target.fit) != size) {
        target.reducer.emplace(size, fittedPixelSize(size, *target.fit));
        target.row.resize(size_t(width) * 4);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, target.row.data(), nullptr);
            target.reducer->addRow(target.row.data(), true);
        }
        // Reads the chunks after the image data, so errors there are reported as damage too.
        png_read_end(png, nullptr);
        return ReadOutcome::Done;
    }

    // Each row pointer points into the bitmap, so libpng decodes straight into it, over every pass
    // for an interlaced picture.
    target.bitmap = Bitmap::forOverwrite(int(width), int(height), format);
    target.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        target.rows[y] = target.bitmap.row(int(y));
    png_read_image(png, target.rows.data());
    png_read_end(png, nullptr);
    return ReadOutcome::Done;
}

// Turns straight RGBA into premultiplied, rounded to nearest: (c * a + 127) / 255. Example: c =
// 200, a = 128 gives 25727 / 255 = 100. Opaque pixels are skipped, and a = 0 turns every channel
// to 0.
void premultiply(Bitmap& bitmap) {
    for (int y = 0; y < bitmap.height(); ++y) {
        uint8_t* p = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 255) continue;
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t((p[c] * a + 127) / 255);
        }
    }
}

// ---- writing

struct WriteState : CodecState {
    std::vector<uint8_t> bytes;
};

// libpng's write callback appends to the byte vector. png_error is raised only after the try block
// has ended, so the longjmp never leaves from inside a catch handler.
void writeBytes(png_structp png, png_bytep data, size_t count) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        state->bytes.insert(state->bytes.end(), data, data + count);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed) png_error(png, "out of memory");
}

// Output goes only to memory, so there is nothing to flush.
void flushBytes(png_structp) {}

// Owns the write structs outside writePixels, so they are destroyed on every return from
// encodePNG, including one after a longjmp.
struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStructs() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// Writes 8-bit samples, not interlaced, with libpng's default filtering and compression. scratch
// must hold width * 4 bytes: each RGBA row is unpremultiplied into it, while grey rows go to
// libpng as they are.
bool writePixels(WriteStructs& structs, const Bitmap& bitmap, std::vector<uint8_t>& scratch) {
    png_structp png = structs.png;
    png_infop info = structs.info;
    if (setjmp(png_jmpbuf(png))) return false;

    const bool rgba = bitmap.format() == PixelFormat::RGBA8;
    png_set_IHDR(png, info, png_uint_32(bitmap.width()), png_uint_32(bitmap.height()), 8,
                 rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < bitmap.height(); ++y) {
        if (rgba) {
            unpremultiplyRow(bitmap.row(y), scratch.data(), bitmap.width());
            png_write_row(png, scratch.data());
        } else {
            png_write_row(png, const_cast<png_bytep>(bitmap.row(y)));
        }
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

// Compares only the eight signature bytes; any shorter input is never taken as a PNG.
bool hasPNGSignature(std::span<const uint8_t> bytes) {
    return bytes.size() >= sizeof kSignature &&
           std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

namespace {

// Used by both memory and file decoding. A bad_alloc from any allocation here (the structs' setup,
// the bitmap, the row pointers or the reducer) is reported as TooLarge.
sys::Expected<Bitmap> decodePNGWith(ReadState& state, GreyDecoding grey,
                                    std::optional<PixelSize> fit) {
    try {
        ReadStructs structs;
        structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
        if (structs.png) structs.info = png_create_info_struct(structs.png);
        if (!structs.png || !structs.info)
            return imageCodecError(ImageCodecError::Damaged, "libpng could not start");
        png_set_read_fn(structs.png, &state, readBytes);
        // Our own limits are checked from the header; libpng's are only the
        // format's, so that an oversized picture reads as too large, not damaged.
        png_set_user_limits(structs.png, kLargestPNGSide, kLargestPNGSide);
        // The pixels need no ancillary chunk but the transparency: every
        // other one (text, profiles, EXIF, suggested palettes) is passed
        // over as it is read, never held. libpng's own size limit for a
        // chunk only warns on reading and reads the chunk whole anyway.
        png_set_keep_unknown_chunks(structs.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);

        ReadTarget target;
        target.fit = fit;
        switch (readPixels(structs, grey, target)) {
        case ReadOutcome::Damaged:
            return imageCodecError(ImageCodecError::Damaged,
                                   std::string("damaged PNG data: ") + state.message);
        case ReadOutcome::TooLarge:
            return imageCodecError(ImageCodecError::TooLarge, target.refusal);
        case ReadOutcome::Done:
            break;
        }
        // A streamed read returns the reducer's result; a whole read is premultiplied first when
        // it is RGBA.
        if (target.reducer) return target.reducer->finish();
        if (target.bitmap.format() == PixelFormat::RGBA8) premultiply(target.bitmap);
        // Reached with a fit only when the picture was read whole (interlaced, or already within
        // the fit), so reducedToFit does the shrinking.
        if (fit) return reducedToFit(std::move(target.bitmap), *fit);
        return std::move(target.bitmap);
    } catch (const std::bad_alloc&) {
        return imageCodecError(ImageCodecError::TooLarge, "not enough memory for the picture");
    }
}

sys::Expected<Bitmap> decodePNGBytes(std::span<const uint8_t> bytes, GreyDecoding grey,
                                     const DecodeLimits& limits, std::optional<PixelSize> fit) {
    // Memory input must carry the signature here; the file entry points make no such check of
    // their own.
    if (!hasPNGSignature(bytes))
        return imageCodecError(ImageCodecError::Damaged, "the data does not start as a PNG");
    ReadState state;
    state.bytes = bytes;
    state.total = bytes.size();
    state.limits = limits;
    return decodePNGWith(state, grey, fit);
}

} // namespace

sys::Expected<Bitmap> decodePNG(std::span<const uint8_t> bytes, GreyDecoding grey,
                                const DecodeLimits& limits) {
    return decodePNGBytes(bytes, grey, limits, std::nullopt);
}

sys::Expected<Bitmap> decodePNGToFit(std::span<const uint8_t> bytes, PixelSize fit,
                                     const DecodeLimits& limits) {
    if (fit.width < 1 || fit.height < 1)
        return imageCodecError(ImageCodecError::Unsupported, "nothing to fit the picture into");
    return decodePNGBytes(bytes, GreyDecoding::ExpandToRGBA, limits, fit);
}

namespace {

sys::Expected<Bitmap> decodePNGFromFile(int descriptor, uint64_t size, GreyDecoding grey,
                                        const DecodeLimits& limits, std::optional<PixelSize> fit) {
    ReadState state;
    // fileLeft and total both start at `size`: reading stops after that many bytes, and
    // refusedHeader measures the declared rows against it.
    state.descriptor = descriptor;
    state.fileLeft = size;
    state.total = size;
    state.limits = limits;
    return decodePNGWith(state, grey, fit);
}

} // namespace

sys::Expected<Bitmap> decodePNGFileToFit(int descriptor, uint64_t size, PixelSize fit,
                                         const DecodeLimits& limits) {
    if (fit.width < 1 || fit.height < 1)
        return imageCodecError(ImageCodecError::Unsupported, "nothing to fit the picture into");
    return decodePNGFromFile(descriptor, size, GreyDecoding::ExpandToRGBA, limits, fit);
}

sys::Expected<Bitmap> decodePNGFile(int descriptor, uint64_t size, GreyDecoding grey,
                                    const DecodeLimits& limits) {
    return decodePNGFromFile(descriptor, size, grey, limits, std::nullopt);
}

// Alpha8 and empty bitmaps are refused before either encoder runs. Fast effort goes to
// encodePNGInBands; otherwise libpng writes into state.bytes. A bad_alloc from either encoder
// becomes EncoderFailed.
sys::Expected<std::vector<uint8_t>> encodePNG(const Bitmap& bitmap, PNGEffort effort) {
    if (bitmap.format() == PixelFormat::Alpha8)
        return imageCodecError(ImageCodecError::Unsupported, "alpha-only bitmaps are not written");
    if (bitmap.isEmpty())
        return imageCodecError(ImageCodecError::Unsupported, "an empty bitmap cannot be written");
    try {
        if (effort == PNGEffort::Fast) return encodePNGInBands(bitmap);
        WriteState state;
        WriteStructs structs;
        structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
        if (structs.png) structs.info = png_create_info_struct(structs.png);
        if (!structs.png || !structs.info)
            return imageCodecError(ImageCodecError::EncoderFailed, "libpng could not start");
        png_set_write_fn(structs.png, &state, writeBytes, flushBytes);
        // Sized for one RGBA row; a grey bitmap never uses it.
        std::vector<uint8_t> scratch(size_t(bitmap.width()) * 4);
        if (!writePixels(structs, bitmap, scratch))
            return imageCodecError(ImageCodecError::EncoderFailed,
                                   std::string("PNG writing failed: ") + state.message);
        return std::move(state.bytes);
    } catch (const std::bad_alloc&) {
        return imageCodecError(ImageCodecError::EncoderFailed, "not enough memory");
    }
}

} // namespace gfx
