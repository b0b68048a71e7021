/*
 * Writes a painting as an 8-bit, four-channel RGB PSD and checks such files back. writePSD first
 * refuses a source that checkSource rejects, then writes the sections in file order: header, empty
 * colour-mode and resource blocks, the layer-and-mask section, and the flattened image. Layer
 * records come before all their channel data, so the channels are coded into memory first to learn
 * their sizes. Every channel is PackBits-coded row by row, with the row lengths written before the
 * code. validatePSD reads the same layout with a bounds-checked reader and throws "Invalid PSD" at
 * the first mismatch.
 */
#include "document/WDPSDWriter.h"

#include "platform/sys/Exception.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// The largest side accepted, both by the constructor and by validatePSD.
constexpr int kMaxSide = 30000;
// The bytes each layer record writes after this length: 4 for the mask length, 4 for the ranges
// length, 40 of ranges, 1 name length and 7 name bytes, 4 + 4 + 40 + 1 + 7 = 56.
constexpr uint32_t kExtraDataLength = 56;
// Ten 32-bit range words, each written as 0x0000FFFF.
constexpr uint32_t kBlendingRangesLength = 40;
constexpr uint32_t kGlobalMaskLength = 16;

void put8(sys::OutputStream& stream, uint8_t value) { stream.write(std::span(&value, 1)); }

// Big-endian: put16(0x1234) writes 12 then 34.
void put16(sys::OutputStream& stream, uint16_t value) {
    const uint8_t bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
    stream.write(bytes);
}

// put32(0x01020304) writes 01 02 03 04, most significant byte first.
void put32(sys::OutputStream& stream, uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8),
                              uint8_t(value)};
    stream.write(bytes);
}

void putText(sys::OutputStream& stream, std::string_view text) { stream.write(text); }

// The four planes (red, green, blue, alpha) of interleaved RGBA pixels.
std::array<std::vector<uint8_t>, 4> planesOf(std::span<const uint8_t> pixels, size_t count) {
    std::array<std::vector<uint8_t>, 4> planes;
    for (auto& plane : planes)
        plane.resize(count);
    // Pixel i's channel c sits at i * 4 + c, so pixels must hold at least count * 4 bytes.
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            planes[c][i] = pixels[i * 4 + c];
    return planes;
}

// Rounds to nearest: value 64 at alpha 128 gives (16320 + 64) / 128 = 128. A value above its alpha
// is clamped to 255, and alpha 0 gives 0.
uint8_t unpremultiply(uint8_t value, uint8_t alpha) {
    if (alpha == 0) return 0;
    if (alpha == 255) return value;
    return uint8_t(std::min(255, (value * 255 + alpha / 2) / alpha));
}

// Truncates: 0.5 gives 127. Values at or above 1 give 255.
uint8_t opacityByte(double opacity) {
    if (!(opacity > 0)) return 0; // also NaN
    return uint8_t(std::min(opacity, 1.0) * 255);
}

// A bounds-checked big-endian reader for validatePSD.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint8_t u8() { return need(1), bytes_[position_++]; }
    uint16_t u16() {
        need(2);
        const uint16_t value = uint16_t(bytes_[position_] << 8 | bytes_[position_ + 1]);
        position_ += 2;
        return value;
    }
    uint32_t u32() {
        // Two u16 reads, so each half is bounds-checked on its own.
        const uint32_t high = u16();
        return high << 16 | u16();
    }
    uint64_t u64() {
        const uint64_t high = u32();
        return high << 32 | u32();
    }
    // The count is checked as 64 bits before the cast, so a huge length read from the file throws
    // instead of wrapping.
    void skip(uint64_t count) {
        need(count);
        position_ += size_t(count);
    }
    [[nodiscard]] size_t position() const { return position_; }

private:
    // position_ never passes the end, so the subtraction cannot wrap.
    void need(uint64_t count) const {
        if (count > bytes_.size() - position_)
            throw sys::Exception("Invalid PSD", "Unexpected end of file");
    }
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

[[noreturn]] void invalid(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Longer reasons are cut to the 160-byte buffer by vsnprintf.
void invalid(const char* format, ...) {
    char reason[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reason, sizeof reason, format, arguments);
    va_end(arguments);
    throw sys::Exception("Invalid PSD", reason);
}

// Packs the four characters big-endian, so "8BPS" is 0x38425053 and compares equal to a u32 read
// from the file.
constexpr uint32_t fourCC(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
           uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

// The blend-mode keys the file format defines.
bool isBlendKey(uint32_t key) {
    // Any of these passes validation, including keys blendKey never writes.
    static constexpr uint32_t keys[] = {
        fourCC("pass"), fourCC("norm"), fourCC("diss"), fourCC("dark"), fourCC("mul "),
        fourCC("idiv"), fourCC("lbrn"), fourCC("dkCl"), fourCC("lite"), fourCC("scrn"),
        fourCC("div "), fourCC("lddg"), fourCC("lgCl"), fourCC("over"), fourCC("sLit"),
        fourCC("hLit"), fourCC("vLit"), fourCC("lLit"), fourCC("pLit"), fourCC("hMix"),
        fourCC("diff"), fourCC("smud"), fourCC("fsub"), fourCC("fdiv"), fourCC("hue "),
        fourCC("sat "), fourCC("colr"), fourCC("lum ")};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

} // namespace

// A side that is not finite, not positive or above 30000 becomes 0, which checkSource refuses.
// Fractions truncate: 100.7 gives 100, and 0.5 passes the test but becomes 0.
WDPSDWriter::WDPSDWriter(Source source)
    : source_(std::move(source)),
      width_(std::isfinite(source_.width) && source_.width > 0 && source_.width <= kMaxSide
                 ? int(source_.width)
                 : 0),
      height_(std::isfinite(source_.height) && source_.height > 0 && source_.height <= kMaxSide
                  ? int(source_.height)
                  : 0) {}

std::optional<sys::Error> WDPSDWriter::checkSource() const {
    if (width_ < 1 || height_ < 1)
        return sys::Error::make("WDPSDWriter", 1, "the painting's size is outside 1 to 30000");
    // The count is written as 16 bits and read back as signed by validatePSD, so it must stay at
    // or below 0x7FFF.
    if (source_.layers.size() > 0x7FFF)
        return sys::Error::make("WDPSDWriter", 1, "too many layers");
    // Four bytes per pixel: 100 x 50 needs 20000 bytes for each layer and for the flattened image.
    const size_t bytes = size_t(width_) * size_t(height_) * 4;
    for (const auto& layer : source_.layers)
        if (!layer.pixels || layer.pixels->size() < bytes)
            return sys::Error::make("WDPSDWriter", 1, "a layer has fewer pixels than the painting");
    if (!source_.flattened || source_.flattened->size() < bytes)
        return sys::Error::make("WDPSDWriter", 1, "the flattened image is too small");
    return std::nullopt;
}

std::optional<sys::Error> WDPSDWriter::writePSD(sys::OutputStream& stream) {
    // Nothing is written when the source is refused. Stream errors are only reported after all
    // sections are written.
    if (auto refused = checkSource()) return refused;
    writeFileHeader(stream);
    writeColorModeData(stream);
    writeImageResources(stream);
    writeLayerAndMaskInfo(stream);
    writeImageData(*source_.flattened, stream);
    return stream.error();
}

void WDPSDWriter::writeFileHeader(sys::OutputStream& stream) const {
    putText(stream, "8BPS");
    // Version 1 followed by six zero reserved bytes; validatePSD reads them together as one 64-bit
    // value.
    put16(stream, 1);
    stream.writeZeros(6);
    // Four channels (RGB plus alpha), height before width, 8 bits each, colour mode 3.
    put16(stream, 4);
    put32(stream, uint32_t(height_));
    put32(stream, uint32_t(width_));
    put16(stream, 8);
    put16(stream, 3);
}

void WDPSDWriter::writeColorModeData(sys::OutputStream& stream) const { put32(stream, 0); }

void WDPSDWriter::writeImageResources(sys::OutputStream& stream) const { put32(stream, 0); }

void WDPSDWriter::writeLayerAndMaskInfo(sys::OutputStream& stream) const {
    const sys::Data layers = layerInfo();
    const sys::Data mask = globalLayerMaskInfo();
    // The section length counts the two 4-byte length fields as well as both bodies, matching
    // validatePSD's 4 + layers + 4 + mask.
    put32(stream, uint32_t(layers.size() + mask.size() + 8));
    put32(stream, uint32_t(layers.size()));
    stream.write(layers);
    put32(stream, uint32_t(mask.size()));
    if (!mask.empty()) stream.write(mask);
}

sys::Data WDPSDWriter::layerInfo() const {
    // Channel data is coded first into its own stream, because each record needs its channels'
    // byte counts and the records precede the data.
    sys::MemoryOutputStream channels;
    std::vector<ChannelSizes> sizes;
    for (const auto& layer : source_.layers)
        sizes.push_back(writeChannelImageData(*layer.pixels, channels));
    sys::MemoryOutputStream info;
    // The layer-info body starts with the layer count, which validatePSD counts as part of the
    // records.
    put16(info, uint16_t(source_.layers.size()));
    for (size_t i = 0; i < source_.layers.size(); ++i)
        writeLayerRecord(source_.layers[i], info, sizes[i]);
    info.write(channels.data());
    return info.takeData();
}

sys::Data WDPSDWriter::globalLayerMaskInfo() const {
    // Sixteen bytes in all: 2 + 4 x 2 + 2 + 1 + 3.
    sys::MemoryOutputStream mask;
    put16(mask, 0); // overlay colour space
    for (int i = 0; i < 4; ++i)
        put16(mask, 0);
    put16(mask, 0);  // opacity
    put8(mask, 128); // kind
    mask.writeZeros(3);
    return mask.takeData();
}

std::array<char, 4> WDPSDWriter::blendKey(int32_t blendMode) {
    // Only three modes have their own key; every other mode is written as normal.
    switch (blendMode) {
    case kBlendMultiply:
        return {'m', 'u', 'l', ' '};
    case kBlendScreen:
        return {'s', 'c', 'r', 'n'};
    case kBlendExclude:
        return {'s', 'm', 'u', 'd'};
    default:
        return {'n', 'o', 'r', 'm'};
    }
}

void WDPSDWriter::writeLayerRecord(const Layer& layer, sys::OutputStream& stream,
                                   const ChannelSizes& channelSizes) const {
    // Top, left, bottom, right: every layer covers the whole canvas.
    put32(stream, 0);
    put32(stream, 0);
    put32(stream, uint32_t(height_));
    put32(stream, uint32_t(width_));
    put16(stream, 4);
    // Red, green and blue are 0 to 2; 0xFFFF is -1 as a signed id, which validatePSD accepts as
    // the alpha channel.
    const uint16_t ids[4] = {0, 1, 2, 0xFFFF};
    for (int c = 0; c < 4; ++c) {
        put16(stream, ids[c]);
        // The byte count comes from writeChannel and covers that channel's compression field, row
        // lengths and code.
        put32(stream, channelSizes[c]);
    }
    putText(stream, "8BIM");
    const auto key = blendKey(layer.blendMode);
    putText(stream, std::string_view(key.data(), key.size()));
    put8(stream, opacityByte(layer.opacity));
    put8(stream, 0); // clipping
    // Bit 0 is set for alpha lock and bit 1 when the layer is hidden, so the value is at most 3,
    // within validatePSD's limit of 31.
    put8(stream, uint8_t((layer.alphaLocked ? 1 : 0) | (layer.visible ? 0 : 2)));
    put8(stream, 0); // filler
    put32(stream, kExtraDataLength);
    put32(stream, 0); // layer mask data
    put32(stream, kBlendingRangesLength);
    for (uint32_t i = 0; i < kBlendingRangesLength / 4; ++i)
        put32(stream, 0x0000FFFF);
    // A length byte plus seven characters makes 8 bytes, part of the 56 counted in
    // kExtraDataLength.
    put8(stream, 7);
    putText(stream, "Unnamed");
}

WDPSDWriter::ChannelSizes WDPSDWriter::writeChannelImageData(std::span<const uint8_t> pixels,
                                                             sys::OutputStream& stream) const {
    const auto planes = planesOf(pixels, size_t(width_) * size_t(height_));
    ChannelSizes sizes{};
    for (int c = 0; c < 4; ++c)
        sizes[c] = writeChannel(planes[c], width_, height_, stream);
    return sizes;
}

uint32_t WDPSDWriter::writeChannel(std::span<const uint8_t> plane, int width, int height,
                                   sys::OutputStream& stream) const {
    // Larger than any row's code: each literal run adds one header byte, so the code never reaches
    // twice the row width plus 2.
    std::vector<uint8_t> code(size_t(width) * 2 + 2);
    auto row = [&](int y) { return plane.subspan(size_t(y) * width, size_t(width)); };
    put16(stream, 1);
    // The compression field plus one 16-bit length per row. For 3 rows coding to 2 bytes each, the
    // total is 2 + 6 + 6 = 14.
    uint32_t total = 2 + 2 * uint32_t(height);
    // Each row is coded twice: once for the count table, once for the code,
    // so only one row's code is held at a time.
    for (int y = 0; y < height; ++y) {
        // A row of 30000 bytes codes to about 30237 bytes at most, which fits in 16 bits.
        const uint16_t length = packBitsRow(row(y), code.data());
        put16(stream, length);
        total += length;
    }
    for (int y = 0; y < height; ++y) {
        const uint16_t length = packBitsRow(row(y), code.data());
        stream.write(std::span(code.data(), length));
    }
    return total;
}

void WDPSDWriter::writeImageData(std::span<const uint8_t> premultiplied,
                                 sys::OutputStream& stream) const {
    const size_t count = size_t(width_) * size_t(height_);
    // The flattened image arrives premultiplied and is written straight.
    std::vector<uint8_t> straight(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t alpha = premultiplied[i * 4 + 3];
        for (int c = 0; c < 3; ++c)
            straight[i * 4 + c] = unpremultiply(premultiplied[i * 4 + c], alpha);
        straight[i * 4 + 3] = alpha;
    }
    const auto planes = planesOf(straight, count);
    std::vector<uint8_t> code(size_t(width_) * 2 + 2);
    // The composite has a single compression field for all four planes, then every row length of
    // each plane in turn, then every plane's code in the same order.
    put16(stream, 1);
    for (const auto& plane : planes)
        for (int y = 0; y < height_; ++y)
            put16(stream,
                  packBitsRow(std::span(plane).subspan(size_t(y) * width_, width_), code.data()));
    for (const auto& plane : planes)
        for (int y = 0; y < height_; ++y) {
            const uint16_t length =
                packBitsRow(std::span(plane).subspan(size_t(y) * width_, width_), code.data());
            stream.write(std::span(code.data(), length));
        }
}

// PackBits one row into code and return its length. For {5,5,5,1,2} the run gives FE 05, and the
// literal gives 01 01 02, five bytes in all. An empty row gives 0.
uint16_t WDPSDWriter::packBitsRow(std::span<const uint8_t> row, uint8_t* code) {
    const size_t n = row.size();
    size_t i = 0, out = 0;
    while (i < n) {
        // A lone final byte becomes a literal of one: header 0, then the byte.
        if (i == n - 1) {
            code[out++] = 0;
            code[out++] = row[i++];
        } else if (row[i] == row[i + 1]) {
            size_t run = 1;
            while (i + run < n && run < 128 && row[i + run] == row[i])
                ++run;
            // A run of r equal bytes (2 to 128) has header 1 - r as a signed byte: 3 gives 0xFE,
            // 128 gives 0x81.
            code[out++] = uint8_t(int8_t(1 - int(run)));
            code[out++] = row[i];
            i += run;
        } else {
            // A literal run stops before a pair of equal bytes; the row's
            // last byte always joins it.
            const size_t start = i;
            size_t length = 0;
            do {
                ++length;
                ++i;
            } while (i < n && length < 127 && (i == n - 1 || row[i] != row[i + 1]));
            // Literals stop at 127 bytes, so the header ranges from 0 to 126.
            code[out++] = uint8_t(length - 1);
            std::copy(row.begin() + start, row.begin() + start + length, code + out);
            out += length;
        }
    }
    return uint16_t(out);
}

// Walks the header, the layer records and the section sizes, and skips the channel data and mask
// by their lengths. The flattened image after them is not read.
void WDPSDWriter::validatePSD(std::span<const uint8_t> bytes) {
    Reader reader(bytes);
    if (const uint32_t signature = reader.u32(); signature != fourCC("8BPS"))
        invalid("Incorrect signature: %08X", signature);
    // The 16-bit version 1 and the six zero reserved bytes, read as one value.
    if (const uint64_t version = reader.u64(); version != 0x0001000000000000ull)
        invalid("Incorrect version: %016llX", static_cast<unsigned long long>(version));
    if (const unsigned channels = reader.u16(); channels != 4)
        invalid("Incorrect channels: %u", channels);
    const unsigned height = reader.u32();
    if (height < 1 || height > kMaxSide) invalid("Invalid height: %u", height);
    const unsigned width = reader.u32();
    if (width < 1 || width > kMaxSide) invalid("Invalid width: %u", width);
    if (const unsigned depth = reader.u16(); depth != 8) invalid("Invalid depth: %u", depth);
    if (const unsigned mode = reader.u16(); mode != 3) invalid("Invalid color mode: %u", mode);
    if (const unsigned length = reader.u32(); length != 0)
        invalid("Invalid color mode data length: %u", length);
    if (const unsigned length = reader.u32(); length != 0)
        invalid("Invalid image resources length: %u", length);

    const unsigned sectionLength = reader.u32();
    const unsigned layerInfoLength = reader.u32();
    const size_t layerInfoStart = reader.position();
    // Read as signed; a negative count is accepted and its magnitude is used.
    const int count = int16_t(reader.u16());
    uint64_t channelBytes = 0;
    for (int i = 0; i < std::abs(count); ++i) {
        const unsigned top = reader.u32(), left = reader.u32();
        const unsigned bottom = reader.u32(), right = reader.u32();
        if (top > bottom) invalid("Top > bottom: %u > %u", top, bottom);
        if (left > right) invalid("Left > right: %u > %u", left, right);
        const unsigned channels = reader.u16();
        for (unsigned c = 0; c < channels; ++c) {
            const uint16_t id = reader.u16();
            // Ids are taken as signed, so only -1 to 2 pass.
            if (int16_t(id) < -1 || int16_t(id) > 2) invalid("Incorrect channel number: %04X", id);
            channelBytes += reader.u32();
        }
        if (const uint32_t signature = reader.u32(); signature != fourCC("8BIM"))
            invalid("Incorrect blend mode signature: %08X", signature);
        if (const uint32_t key = reader.u32(); !isBlendKey(key))
            invalid("Invalid blend mode key: %08X", key);
        reader.u8(); // opacity
        if (const unsigned clipping = reader.u8(); clipping > 1)
            invalid("Unknown clipping: %02X", clipping);
        if (const unsigned flags = reader.u8(); flags > 31) invalid("Unknown flags: %02X", flags);
        if (const unsigned filler = reader.u8(); filler != 0)
            invalid("Unknown filler: %02X", filler);
        reader.skip(reader.u32()); // extra data
    }
    // Measured from before the count, so the 2-byte count field is included, as layerInfo writes
    // it.
    const int records = int(reader.position() - layerInfoStart);
    // The channel byte counts declared in the records must exactly fill the rest of the layer-info
    // length.
    if (records + channelBytes != layerInfoLength)
        invalid("Layer info does not add up: %d + %u != %u", records, unsigned(channelBytes),
                layerInfoLength);
    reader.skip(channelBytes);
    const unsigned maskLength = reader.u32();
    // Computed in 64 bits so large lengths read from the file cannot wrap to a false match.
    if (uint64_t(4) + layerInfoLength + 4 + maskLength != sectionLength)
        invalid("Layer section sizes do not add up: 4 + %u + 4 + %u != %u", layerInfoLength,
                maskLength, sectionLength);
    // Skipping checks that the declared mask bytes are really present.
    reader.skip(maskLength);
}
