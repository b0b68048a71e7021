#include "platform/gfx/JpegScans.h"

#include <algorithm>
#include <vector>

namespace gfx {

namespace {

constexpr uint8_t kStartOfScan = 0xda;
constexpr uint8_t kEndOfImage = 0xd9;

bool isRestart(uint8_t marker) { return marker >= 0xd0 && marker <= 0xd7; }

// Markers that stand alone, without a length: the start of the picture, a
// restart and the temporary marker (0x01). A zero after 0xff is no marker
// at all, and is passed over like any stray byte.
bool hasNoLength(uint8_t marker) {
    return marker == 0xd8 || isRestart(marker) || marker == 0x01 || marker == 0x00;
}

// Start-of-frame markers: 0xc0 to 0xcf but for the Huffman tables (c4),
// the reserved extension (c8) and the arithmetic conditioning (cc).
bool isFrame(uint8_t marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

struct Frame {
    bool progressive = false;
    std::vector<uint8_t> ids;
    std::vector<bool> coded;
};

void readFrame(std::span<const uint8_t> segment, uint8_t marker, Frame& frame) {
    frame.progressive = (marker & 0x03) == 0x02; // c2, c6, ca and ce
    if (segment.size() < 6) return;
    const size_t count = std::min<size_t>(segment[5], (segment.size() - 6) / 3);
    for (size_t c = 0; c < count; ++c)
        frame.ids.push_back(segment[6 + 3 * c]);
    frame.coded.assign(frame.ids.size(), false);
}

void readScanHeader(std::span<const uint8_t> segment, Frame& frame) {
    if (segment.empty()) return;
    const size_t count = segment[0];
    if (segment.size() < 1 + 2 * count + 3) return;
    const uint8_t spectralStart = segment[1 + 2 * count];
    const uint8_t successiveHigh = segment[3 + 2 * count] >> 4;
    // A progressive component has its picture once its first DC scan came.
    if (frame.progressive && (spectralStart != 0 || successiveHigh != 0)) return;
    for (size_t c = 0; c < count; ++c) {
        const auto found = std::find(frame.ids.begin(), frame.ids.end(), segment[1 + 2 * c]);
        if (found != frame.ids.end()) frame.coded[size_t(found - frame.ids.begin())] = true;
    }
}

// Counts the coded data from `at` to the marker that ends it; answers
// where that marker starts.
size_t passCodedData(std::span<const uint8_t> bytes, size_t at, uint64_t& coded) {
    while (at < bytes.size()) {
        if (bytes[at] != 0xff) {
            ++coded;
            ++at;
            continue;
        }
        if (at + 1 >= bytes.size()) return bytes.size();
        const uint8_t next = bytes[at + 1];
        if (next == 0x00) {
            ++coded; // a stuffed 0xff
            at += 2;
        } else if (isRestart(next)) {
            at += 2;
        } else if (next == 0xff) {
            ++at; // a fill byte before a marker
        } else {
            return at;
        }
    }
    return at;
}

} // namespace

JpegScans readJpegScans(std::span<const uint8_t> bytes) {
    JpegScans scans;
    Frame frame;
    bool frameSeen = false;
    size_t at = 2; // past the start of the picture
    while (at < bytes.size()) {
        if (bytes[at] != 0xff) {
            ++at;
            continue;
        }
        while (at < bytes.size() && bytes[at] == 0xff)
            ++at;
        if (at >= bytes.size()) break;
        const uint8_t marker = bytes[at++];
        if (marker == kEndOfImage) break;
        if (hasNoLength(marker)) continue;
        if (at + 2 > bytes.size()) break;
        const size_t length = size_t(bytes[at]) << 8 | bytes[at + 1];
        if (length < 2 || length > bytes.size() - at) break;
        const auto segment = bytes.subspan(at + 2, length - 2);
        at += length;
        if (isFrame(marker) && !frameSeen) {
            frameSeen = true;
            readFrame(segment, marker, frame);
        } else if (marker == kStartOfScan) {
            readScanHeader(segment, frame);
            at = passCodedData(bytes, at, scans.codedBytes);
        }
    }
    scans.everyComponentCoded =
        !frame.coded.empty() &&
        std::all_of(frame.coded.begin(), frame.coded.end(), [](bool coded) { return coded; });
    return scans;
}

} // namespace gfx
