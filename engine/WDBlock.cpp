/*
 * Keeps a rectangle's pixel bytes only when the rectangle is in whole pixels and the byte count
 * matches it, and merges two such blocks into one buffer laid over their union. Merging allocates
 * a zeroed buffer, copies this block's rows first and the other's second, so the later copy
 * overwrites any overlap.
 */
#include "engine/WDBlock.h"

#include <cmath>

namespace {

bool isWholeRect(const gfx::Rect& r) {
    // NaN and infinite coordinates fail the finite check, so such rectangles never receive bytes.
    auto whole = [](double v) { return std::isfinite(v) && v == std::floor(v); };
    return whole(r.origin.x) && whole(r.origin.y) && whole(r.size.width) && whole(r.size.height) &&
           r.size.width >= 0 && r.size.height >= 0;
}

size_t byteCount(const gfx::Rect& r, int64_t depth) {
    // Example: a 3 × 2 RGBA rectangle needs 3 × 2 × 4 = 24 bytes.
    return size_t(r.size.width) * size_t(r.size.height) * size_t(depth);
}

// Copies a block's pixels into the buffer laid out over the union U.
void copyInto(std::vector<uint8_t>& target, const gfx::Rect& u, const std::vector<uint8_t>& bytes,
              const gfx::Rect& r, int64_t depth) {
    const auto uw = size_t(u.size.width);
    const auto w = size_t(r.size.width);
    for (size_t y = 0; y < size_t(r.size.height); ++y) {
        // Row y of the block lands at row (r.y − u.y) + y of the union; this needs the block to
        // lie inside u, which holds for the union of whole rectangles.
        const size_t ty = size_t(r.origin.y - u.origin.y) + y;
        const size_t tx = size_t(r.origin.x - u.origin.x);
        std::copy_n(bytes.begin() + std::ptrdiff_t(y * w * size_t(depth)), w * size_t(depth),
                    target.begin() + std::ptrdiff_t((ty * uw + tx) * size_t(depth)));
    }
}

} // namespace

WDBlock::WDBlock(std::vector<uint8_t> bytes, const gfx::Rect& rect, bool isMask)
    : isMask_(isMask), depth_(isMask ? 1 : 4), rect_(rect) {
    // On any mismatch the bytes are dropped and blockData_ stays empty, and isWhole and merge then
    // refuse the block.
    if (isWholeRect(rect) && bytes.size() == byteCount(rect, depth_)) blockData_ = std::move(bytes);
}

bool WDBlock::isWhole() const {
    if (blockData_.empty()) return false;
    // A zero rectangle contributes no pixels, whatever its bytes.
    if (rect_.isZero()) return true;
    return isWholeRect(rect_) && blockData_.size() == byteCount(rect_, depth_);
}

bool WDBlock::merge(const WDBlock& other) {
    if (!isWhole() || !other.isWhole() || other.depth_ != depth_) return false;
    const gfx::Rect u = rect_.isZero()         ? other.rect_
                        : other.rect_.isZero() ? rect_
                                               : rect_.unionWith(other.rect_);
    // Example: depth 4, this block at (0,0,2,1) and the other at (1,0,2,1) give u = (0,0,3,1) and
    // 12 zero bytes; this block fills bytes 0–7, then the other writes 4–11, replacing the shared
    // pixel. Pixels in neither rectangle stay 0.
    std::vector<uint8_t> merged(byteCount(u, depth_), 0);
    if (!rect_.isZero()) copyInto(merged, u, blockData_, rect_, depth_);
    if (!other.rect_.isZero()) copyInto(merged, u, other.blockData_, other.rect_, depth_);
    blockData_ = std::move(merged);
    rect_ = u;
    return true;
}
