#include "platform/gfx/JpegCodec.h"

#include "platform/gfx/ExifOrientation.h"
#include "platform/gfx/JpegScans.h"
#include "platform/gfx/PictureBytes.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

// After jpeglib.h: the arithmetic decoder's messages depend on its settings.
#include <jerror.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

// libjpeg reports errors by calling error_exit, which here longjmps back to
// the function that set the jump. Those functions keep every C++ object they
// need after the jump in the job structs passed in by reference, so a jump
// skips no destructor and reads no local the jump may have clobbered; the
// jobs release the libjpeg state on every path.

namespace gfx {

namespace {

// Progressive pictures with thousands of tiny scans take a long time to
// decode for no picture a person made; real files have a dozen or so.
constexpr int kMaxProgressiveScans = 500;

// Huffman coding spends one bit at the very least on every 8 x 8 block of
// every component (its difference from the block before, in a code of one
// bit or more; a progressive picture does so in its first DC scans), so a
// Huffman-coded picture holds at most this many blocks per byte of coded
// data. Arithmetic coding has no such floor: a flat picture of any size
// codes in a few bytes, the decoder supplying zeros past the end of the
// data, so an arithmetic-coded picture is held to the size limits alone.
constexpr uint64_t kLargestBlocksPerCodedByte = 8;

struct ErrorManager {
    jpeg_error_mgr base{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = "";
    const char* ownReason = nullptr;
};

void onErrorExit(j_common_ptr common) {
    auto* errors = reinterpret_cast<ErrorManager*>(common->err);
    if (errors->ownReason)
        std::snprintf(errors->message, sizeof errors->message, "%s", errors->ownReason);
    else
        (*common->err->format_message)(common, errors->message);
    std::longjmp(errors->jump, 1);
}

void failWith(j_common_ptr common, const char* reason) {
    reinterpret_cast<ErrorManager*>(common->err)->ownReason = reason;
    (*common->err->error_exit)(common);
}

void silentMessage(j_common_ptr) {}

// Warnings are silent, but for two that libjpeg would go on from to the
// last row with grey, however many rows a header declared: the picture's
// data ended at a marker before the picture did, or its arithmetic-coded
// data holds a code no encoder writes.
void onMessage(j_common_ptr common, int level) {
    if (level != -1) return;
    if (common->err->msg_code == JWRN_HIT_MARKER) failWith(common, "the data ends too early");
    if (common->err->msg_code == JWRN_ARITH_BAD_CODE) failWith(common, "a bad arithmetic code");
}

void installErrors(ErrorManager& errors) {
    jpeg_std_error(&errors.base);
    errors.base.error_exit = onErrorExit;
    errors.base.output_message = silentMessage;
    errors.base.emit_message = onMessage;
}

// ---- reading: a source over the picture's bytes, held or read from a file
// a buffer at a time, that fails, instead of padding with an end marker,
// when the data runs out. Skipping moves on without reading, so a
// segment passed over is never held.

struct Source {
    jpeg_source_mgr base{};
    PictureBytes* bytes = nullptr;
    // Where the bytes after those in base's buffer start.
    uint64_t next = 0;
};

Source& sourceOf(j_decompress_ptr info) { return *reinterpret_cast<Source*>(info->src); }

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr info) {
    Source& source = sourceOf(info);
    const auto window = source.bytes->from(source.next);
    if (!window) failWith(reinterpret_cast<j_common_ptr>(info), "the file could not be read");
    if (window->empty()) failWith(reinterpret_cast<j_common_ptr>(info), "the data ends too early");
    source.base.next_input_byte = window->data();
    source.base.bytes_in_buffer = window->size();
    source.next += window->size();
    return TRUE;
}

void skipInput(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr& base = sourceOf(info).base;
    if (static_cast<unsigned long>(count) <= base.bytes_in_buffer) {
        base.next_input_byte += count;
        base.bytes_in_buffer -= static_cast<size_t>(count);
        return;
    }
    sourceOf(info).next += static_cast<unsigned long>(count) - base.bytes_in_buffer;
    base.bytes_in_buffer = 0;
}

void termSource(j_decompress_ptr) {}

int nextByte(j_decompress_ptr info) {
    jpeg_source_mgr& base = sourceOf(info).base;
    if (base.bytes_in_buffer == 0) fillInput(info);
    --base.bytes_in_buffer;
    return *base.next_input_byte++;
}

void watchScans(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > kMaxProgressiveScans)
        failWith(common, "the picture has too many progressive scans");
}

// The denominator of libjpeg's scale (1, 2, 4 or 8) for a picture declared
// width x height: the smallest scale still as large as the picture shrunk to
// fit the caller's size (its sides swapped when it is shown turned).
unsigned reducedScale(uint64_t width, uint64_t height, bool turned,
                      const ReducedDecoding& reduced) {
    if (reduced.fitWidth < 1 || reduced.fitHeight < 1) return 1;
    if (turned) std::swap(width, height);
    const double fit = std::min({1.0, double(reduced.fitWidth) / double(width),
                                 double(reduced.fitHeight) / double(height)});
    unsigned denominator = 1;
    while (denominator < 8 && 1.0 / (denominator * 2) >= fit)
        denominator *= 2;
    return denominator;
}

enum class ReadOutcome { Done, Damaged, TooLarge, Unsupported };

// What the APP1 segments tell, read as they come: only an Exif segment is
// read (one at a time, at most 64 KiB), every other one is skipped unread.
struct Orientation {
    int value = 1;
    std::vector<uint8_t> segment;
};

// Arithmetic coding lets the data of a scan end before its last blocks:
// the decoder reads zeros past it, and an encoder leaves out the zero bytes
// that end its data. Only a run of blocks that repeat the one before them
// codes to zeros, so past the rows being read when the data ended, a sound
// picture goes on as one flat colour. Anything else there was made up by
// the decoder from nothing: data that ended early.
struct EarlyEnd {
    bool watched = false;
    bool ended = false;
    JDIMENSION flatFrom = 0;
    std::vector<uint8_t> colour;
};

struct DecompressJob {
    jpeg_decompress_struct info{};
    ErrorManager errors;
    Source source;
    jpeg_progress_mgr progress{};
    bool created = false;
    Bitmap bitmap;
    std::string refusal;
    Orientation orientation;
    EarlyEnd end;
    std::vector<uint8_t> pixels;

    DecompressJob() = default;
    DecompressJob(const DecompressJob&) = delete;
    DecompressJob& operator=(const DecompressJob&) = delete;
    ~DecompressJob() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

boolean readApplicationSegment(j_decompress_ptr info) {
    Orientation& orientation = static_cast<DecompressJob*>(info->client_data)->orientation;
    long left = long(nextByte(info)) << 8;
    left += nextByte(info) - 2;
    static constexpr uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    orientation.segment.clear();
    // The first segment naming an orientation other than as stored counts.
    while (orientation.value == 1 && left > 0 && orientation.segment.size() < sizeof kExif) {
        orientation.segment.push_back(uint8_t(nextByte(info)));
        --left;
    }
    if (orientation.value != 1 || orientation.segment.size() < sizeof kExif ||
        !std::equal(std::begin(kExif), std::end(kExif), orientation.segment.begin())) {
        skipInput(info, left);
        return TRUE;
    }
    for (; left > 0; --left)
        orientation.segment.push_back(uint8_t(nextByte(info)));
    orientation.value = exifOrientation(orientation.segment);
    return TRUE;
}

// Rows of output per row of blocks the decoder reads at once.
int rowsPerBlockRow(const jpeg_decompress_struct& info) {
#if JPEG_LIB_VERSION >= 70
    return info.max_v_samp_factor * info.min_DCT_v_scaled_size;
#else
    return info.max_v_samp_factor * info.min_DCT_scaled_size;
#endif
}

bool isRestartMarker(int marker) { return marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7; }

void watchForEarlyEnd(j_decompress_ptr info, EarlyEnd& end, std::span<const uint8_t> row,
                      size_t pixelBytes) {
    if (!end.watched) return;
    if (!end.ended && info->unread_marker != 0 && !isRestartMarker(info->unread_marker)) {
        end.ended = true;
        end.flatFrom = (info->input_iMCU_row + 1) * JDIMENSION(rowsPerBlockRow(*info));
    }
    if (!end.ended || info->output_scanline <= end.flatFrom) return;
    if (end.colour.empty()) end.colour.assign(row.begin(), row.begin() + ptrdiff_t(pixelBytes));
    for (size_t at = 0; at < row.size(); at += pixelBytes)
        if (!std::equal(end.colour.begin(), end.colour.end(), row.begin() + ptrdiff_t(at)))
            failWith(reinterpret_cast<j_common_ptr>(info), "the data ends too early");
}

// Read from the first scan on, libjpeg having read the header: the
// segments before it are not walked over again. Through a buffer of their
// own: the decoder's is in use.
JpegScans scansOf(const PictureBytes& bytes, const jpeg_decompress_struct& info) {
    const jpeg_source_mgr& source = *info.src;
    const uint64_t scanData = reinterpret_cast<const Source&>(source).next - source.bytes_in_buffer;
    // The start-of-scan segment: its marker, length, component count, two
    // bytes for each component and three more (libjpeg checks the length).
    const uint64_t scanHeader = 2 + 6 + 2 * uint64_t(info.comps_in_scan);
    std::vector<uint8_t> ids;
    for (int c = 0; c < info.num_components; ++c)
        ids.push_back(uint8_t(info.comp_info[c].component_id));
    PictureBytes scanned = bytes.another();
    return readJpegScansFrom(scanned, scanData - scanHeader, ids, info.progressive_mode);
}

ReadOutcome decompress(DecompressJob& job, PictureBytes& bytes, GreyDecoding grey,
                       const DecodeLimits& limits, const ReducedDecoding& reduced) {
    installErrors(job.errors);
    job.info.err = &job.errors.base;
    if (setjmp(job.errors.jump)) return ReadOutcome::Damaged;

    job.created = true; // safe to destroy even if creation fails half way
    jpeg_create_decompress(&job.info);
    job.source.base.init_source = initSource;
    job.source.base.fill_input_buffer = fillInput;
    job.source.base.skip_input_data = skipInput;
    job.source.base.resync_to_restart = jpeg_resync_to_restart;
    job.source.base.term_source = termSource;
    job.source.bytes = &bytes;
    job.info.src = &job.source.base;
    job.info.client_data = &job;
    job.progress.progress_monitor = watchScans;
    job.info.progress = &job.progress;

    // Taken before any segment is read: reading one takes no memory.
    job.orientation.segment.reserve(0xffff);
    jpeg_set_marker_processor(&job.info, JPEG_APP0 + 1, readApplicationSegment);
    jpeg_read_header(&job.info, TRUE);
    if (auto refusal = refusedDimensions(job.info.image_width, job.info.image_height, limits)) {
        job.refusal = "picture too large: " + *refusal;
        return ReadOutcome::TooLarge;
    }
    // Checked from the markers before the decoder takes memory for the
    // picture: one with several scans (progressive, or its components
    // coded apart) takes all of it, and reads every scan, before its first
    // row. A component without its first scan leaves the picture without
    // data: the decoder would hand out flat grey for whatever the header
    // declared.
    const JpegScans scans = scansOf(bytes, job.info);
    if (!scans.everyComponentCoded)
        failWith(reinterpret_cast<j_common_ptr>(&job.info), "the data ends too early");
    uint64_t blocks = 0;
    for (int c = 0; c < job.info.num_components; ++c)
        blocks += uint64_t(job.info.comp_info[c].width_in_blocks) *
                  job.info.comp_info[c].height_in_blocks;
    if (!job.info.arith_code && blocks > kLargestBlocksPerCodedByte * scans.codedBytes) {
        job.refusal = "picture too large: it declares " + std::to_string(job.info.image_width) +
                      " x " + std::to_string(job.info.image_height) + " pixels, more than its " +
                      std::to_string(scans.codedBytes) + " bytes of coded data can hold";
        return ReadOutcome::TooLarge;
    }
    job.orientation.segment = {};
    job.info.scale_num = 1;
    job.info.scale_denom = reducedScale(job.info.image_width, job.info.image_height,
                                        orientationSwapsSides(job.orientation.value), reduced);
    const J_COLOR_SPACE space = job.info.jpeg_color_space;
    if (space == JCS_CMYK || space == JCS_YCCK) {
        job.refusal = "CMYK pictures are not supported";
        return ReadOutcome::Unsupported;
    }
    const bool keepGrey = grey == GreyDecoding::KeepGrey && space == JCS_GRAYSCALE;
    job.info.out_color_space = keepGrey ? JCS_GRAYSCALE : JCS_EXT_RGBA;
    jpeg_start_decompress(&job.info);

    const PixelFormat format = keepGrey ? PixelFormat::Grey8 : PixelFormat::RGBA8;
    if (job.info.output_width < 1 || job.info.output_width > job.info.image_width ||
        job.info.output_height < 1 || job.info.output_height > job.info.image_height ||
        job.info.output_components != bytesPerPixel(format))
        failWith(reinterpret_cast<j_common_ptr>(&job.info), "unexpected output layout");

    // The picture's memory is reserved, not taken: each row takes its share
    // as it is decoded, so data that ends early (a header declaring a huge
    // picture over a strip of real rows) is refused having cost those rows.
    const size_t rowBytes = size_t(job.info.output_width) * size_t(bytesPerPixel(format));
    job.pixels.reserve(rowBytes * job.info.output_height);
    job.end.watched = job.info.arith_code && !jpeg_has_multiple_scans(&job.info);
    while (job.info.output_scanline < job.info.output_height) {
        job.pixels.resize(job.pixels.size() + rowBytes);
        JSAMPROW row = job.pixels.data() + job.pixels.size() - rowBytes;
        if (jpeg_read_scanlines(&job.info, &row, 1) != 1)
            failWith(reinterpret_cast<j_common_ptr>(&job.info), "a row cannot be read");
        watchForEarlyEnd(&job.info, job.end, std::span(row, rowBytes),
                         size_t(bytesPerPixel(format)));
    }
    jpeg_finish_decompress(&job.info);
    job.bitmap = Bitmap::adopting(int(job.info.output_width), int(job.info.output_height), format,
                                  std::move(job.pixels));
    return ReadOutcome::Done;
}

// ---- writing: a destination that collects the output in a vector.

struct Destination {
    jpeg_destination_mgr base{};
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
};

bool appendChunk(Destination& destination, size_t count) {
    try {
        destination.bytes.insert(destination.bytes.end(), destination.chunk,
                                 destination.chunk + count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

Destination& destinationOf(j_compress_ptr info) {
    return *reinterpret_cast<Destination*>(info->dest);
}

void initDestination(j_compress_ptr info) {
    Destination& destination = destinationOf(info);
    destination.base.next_output_byte = destination.chunk;
    destination.base.free_in_buffer = sizeof destination.chunk;
}

boolean emptyOutput(j_compress_ptr info) {
    Destination& destination = destinationOf(info);
    if (!appendChunk(destination, sizeof destination.chunk))
        failWith(reinterpret_cast<j_common_ptr>(info), "out of memory");
    initDestination(info);
    return TRUE;
}

void termDestination(j_compress_ptr info) {
    Destination& destination = destinationOf(info);
    if (!appendChunk(destination, sizeof destination.chunk - destination.base.free_in_buffer))
        failWith(reinterpret_cast<j_common_ptr>(info), "out of memory");
}

struct CompressJob {
    jpeg_compress_struct info{};
    ErrorManager errors;
    Destination destination;
    bool created = false;

    CompressJob() = default;
    CompressJob(const CompressJob&) = delete;
    CompressJob& operator=(const CompressJob&) = delete;
    ~CompressJob() {
        if (created) jpeg_destroy_compress(&info);
    }
};

bool compress(CompressJob& job, const Bitmap& bitmap, int quality, JPEGChroma chroma) {
    installErrors(job.errors);
    job.info.err = &job.errors.base;
    if (setjmp(job.errors.jump)) return false;

    job.created = true;
    jpeg_create_compress(&job.info);
    job.destination.base.init_destination = initDestination;
    job.destination.base.empty_output_buffer = emptyOutput;
    job.destination.base.term_destination = termDestination;
    job.info.dest = &job.destination.base;

    const bool rgba = bitmap.format() == PixelFormat::RGBA8;
    job.info.image_width = JDIMENSION(bitmap.width());
    job.info.image_height = JDIMENSION(bitmap.height());
    job.info.input_components = rgba ? 4 : 1;
    job.info.in_color_space = rgba ? JCS_EXT_RGBA : JCS_GRAYSCALE;
    jpeg_set_defaults(&job.info);
    jpeg_set_quality(&job.info, quality, TRUE);
    if (rgba && chroma == JPEGChroma::Full)
        for (int c = 0; c < job.info.num_components; ++c)
            job.info.comp_info[c].h_samp_factor = job.info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&job.info, TRUE);
    while (job.info.next_scanline < job.info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(bitmap.row(int(job.info.next_scanline)));
        jpeg_write_scanlines(&job.info, &row, 1);
    }
    jpeg_finish_compress(&job.info);
    return true;
}

} // namespace

bool hasJPEGSignature(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

namespace {

sys::Expected<Bitmap> decodeJPEGBytes(PictureBytes& bytes, GreyDecoding grey,
                                      const DecodeLimits& limits, const ReducedDecoding& reduced) {
    const auto start = bytes.from(0);
    if (!start)
        return imageCodecError(ImageCodecError::FileUnreadable, "the file could not be read");
    if (!hasJPEGSignature(*start))
        return imageCodecError(ImageCodecError::Damaged, "the data does not start as a JPEG");
    try {
        DecompressJob job;
        switch (decompress(job, bytes, grey, limits, reduced)) {
        case ReadOutcome::Damaged:
            return imageCodecError(ImageCodecError::Damaged,
                                   std::string("damaged JPEG data: ") + job.errors.message);
        case ReadOutcome::TooLarge:
            return imageCodecError(ImageCodecError::TooLarge, job.refusal);
        case ReadOutcome::Unsupported:
            return imageCodecError(ImageCodecError::Unsupported, job.refusal);
        case ReadOutcome::Done:
            break;
        }
        // Turned as the picture is meant to be seen, once, for every caller.
        return orientedBitmap(std::move(job.bitmap), job.orientation.value);
    } catch (const std::bad_alloc&) {
        return imageCodecError(ImageCodecError::TooLarge, "not enough memory for the picture");
    }
}

} // namespace

sys::Expected<Bitmap> decodeJPEG(std::span<const uint8_t> bytes, GreyDecoding grey,
                                 const DecodeLimits& limits, const ReducedDecoding& reduced) {
    PictureBytes held(bytes);
    return decodeJPEGBytes(held, grey, limits, reduced);
}

sys::Expected<Bitmap> decodeJPEGFile(int descriptor, uint64_t size, GreyDecoding grey,
                                     const DecodeLimits& limits, const ReducedDecoding& reduced) {
    PictureBytes file(descriptor, size);
    return decodeJPEGBytes(file, grey, limits, reduced);
}

sys::Expected<std::vector<uint8_t>> encodeJPEG(const Bitmap& bitmap, double quality,
                                               JPEGChroma chroma) {
    if (bitmap.format() == PixelFormat::Alpha8)
        return imageCodecError(ImageCodecError::Unsupported, "alpha-only bitmaps are not written");
    if (bitmap.isEmpty())
        return imageCodecError(ImageCodecError::Unsupported, "an empty bitmap cannot be written");
    const double clamped = quality >= 0 ? std::min(quality, 1.0) : 0.0; // NaN reads as 0
    const int libjpegQuality = std::max(1, int(std::lround(clamped * 100)));
    try {
        auto job = std::make_unique<CompressJob>();
        if (!compress(*job, bitmap, libjpegQuality, chroma))
            return imageCodecError(ImageCodecError::EncoderFailed,
                                   std::string("JPEG writing failed: ") + job->errors.message);
        return std::move(job->destination.bytes);
    } catch (const std::bad_alloc&) {
        return imageCodecError(ImageCodecError::EncoderFailed, "not enough memory");
    }
}

} // namespace gfx
