#include "platform/gfx/JpegScans.h"

#include <algorithm>
#include <cstring>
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

// The picture's bytes in order, a buffer's worth at a time.
class Cursor {
public:
    Cursor(PictureBytes& bytes, uint64_t offset) : bytes_(bytes), offset_(offset) {}

    [[nodiscard]] uint64_t left() const { return bytes_.size() - std::min(offset_, bytes_.size()); }

    // The byte at the cursor, or -1 at the end of the bytes (or where the
    // file can no longer be read).
    int peek() {
        if (window_.empty()) {
            const auto window = bytes_.from(offset_);
            if (!window || window->empty()) return -1;
            window_ = *window;
        }
        return window_.front();
    }

    void advance(uint64_t count) {
        offset_ += count;
        window_ =
            count < window_.size() ? window_.subspan(size_t(count)) : std::span<const uint8_t>();
    }

    // How many bytes from the cursor on, within what is at hand, are not
    // 0xff: at least one when the byte at the cursor is not.
    size_t runWithout0xff() {
        if (peek() < 0) return 0;
        const void* found = std::memchr(window_.data(), 0xff, window_.size());
        return found ? size_t(static_cast<const uint8_t*>(found) - window_.data()) : window_.size();
    }

    // The next `count` bytes, into `out`.
    bool read(size_t count, std::vector<uint8_t>& out) {
        out.clear();
        while (out.size() < count) {
            if (peek() < 0) return false;
            const size_t take = std::min(count - out.size(), window_.size());
            out.insert(out.end(), window_.begin(), window_.begin() + ptrdiff_t(take));
            advance(take);
        }
        return true;
    }

private:
    PictureBytes& bytes_;
    std::span<const uint8_t> window_;
    uint64_t offset_ = 0;
};

// Counts the coded data up to the marker that ends it, and leaves the
// cursor at that marker's code (past its 0xff).
void passCodedData(Cursor& cursor, uint64_t& coded) {
    for (;;) {
        const int byte = cursor.peek();
        if (byte < 0) return;
        if (byte != 0xff) {
            const size_t run = cursor.runWithout0xff();
            coded += run;
            cursor.advance(run);
            continue;
        }
        cursor.advance(1);
        const int next = cursor.peek();
        if (next < 0) return;
        if (next == 0x00) {
            ++coded; // a stuffed 0xff
            cursor.advance(1);
        } else if (isRestart(uint8_t(next))) {
            cursor.advance(1);
        } else if (next != 0xff) { // 0xff: a fill byte before a marker
            return;
        }
    }
}

// Reads the markers from the cursor on; `frameSeen` when `frame` has been
// read already.
JpegScans readScans(Cursor& cursor, Frame& frame, bool frameSeen) {
    JpegScans scans;
    std::vector<uint8_t> segment;
    bool atMarkerCode = false;
    for (;;) {
        if (!atMarkerCode) {
            const int byte = cursor.peek();
            if (byte < 0) break;
            cursor.advance(1);
            if (byte != 0xff) continue;
        }
        atMarkerCode = false;
        while (cursor.peek() == 0xff)
            cursor.advance(1);
        const int code = cursor.peek();
        if (code < 0) break;
        cursor.advance(1);
        const auto marker = uint8_t(code);
        if (marker == kEndOfImage) break;
        if (hasNoLength(marker)) continue;
        const int high = cursor.peek();
        cursor.advance(1);
        const int low = cursor.peek();
        cursor.advance(1);
        if (high < 0 || low < 0) break;
        const size_t length = size_t(high) << 8 | size_t(low);
        if (length < 2 || length - 2 > cursor.left()) break;
        const bool firstFrame = isFrame(marker) && !frameSeen;
        if (!firstFrame && marker != kStartOfScan) {
            cursor.advance(length - 2);
            continue;
        }
        if (!cursor.read(length - 2, segment)) break;
        if (firstFrame) {
            frameSeen = true;
            readFrame(segment, marker, frame);
        } else {
            readScanHeader(segment, frame);
            passCodedData(cursor, scans.codedBytes);
            atMarkerCode = true;
        }
    }
    scans.everyComponentCoded =
        !frame.coded.empty() &&
        std::all_of(frame.coded.begin(), frame.coded.end(), [](bool coded) { return coded; });
    return scans;
}

} // namespace

JpegScans readJpegScansFrom(PictureBytes& bytes, uint64_t firstScanAt,
                            std::span<const uint8_t> componentIds, bool progressive) {
    Cursor cursor(bytes, firstScanAt);
    Frame frame;
    frame.progressive = progressive;
    frame.ids.assign(componentIds.begin(), componentIds.end());
    frame.coded.assign(frame.ids.size(), false);
    return readScans(cursor, frame, true);
}

JpegScans readJpegScans(std::span<const uint8_t> bytes) {
    PictureBytes held(bytes);
    Cursor cursor(held, 2); // past the start of the picture
    Frame frame;
    return readScans(cursor, frame, false);
}

} // namespace gfx
