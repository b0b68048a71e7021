#pragma once

// The raw bytes of a rectangle of pixels (RGBA, or a one-byte mask), which
// can grow to take in another block.

#include "platform/gfx/Geometry.h"
#include "platform/sys/Object.h"

#include <cstdint>
#include <vector>

class WDBlock : public sys::Object {
public:
    // The bytes must hold the rectangle's whole pixels × depth (1 for a
    // mask, else 4); other counts, or a rectangle that is not whole pixels,
    // leave the block without bytes.
    WDBlock(std::vector<uint8_t> bytes, const gfx::Rect& rect, bool isMask);

    [[nodiscard]] std::string className() const override { return "WDBlock"; }

    // Grows to the union of both rectangles; the other block's pixels win
    // where both have some. Refused (answers false) without bytes, for
    // another depth or for a block whose bytes do not fit its rectangle.
    bool merge(const WDBlock& other);

    [[nodiscard]] const std::vector<uint8_t>& blockData() const { return blockData_; }
    void setBlockData(std::vector<uint8_t> data) { blockData_ = std::move(data); }
    [[nodiscard]] const gfx::Rect& rect() const { return rect_; }
    void setRect(const gfx::Rect& rect) { rect_ = rect; }
    [[nodiscard]] bool isMask() const { return isMask_; }
    void setIsMask(bool mask) { isMask_ = mask; }
    [[nodiscard]] int64_t blockIndex() const { return blockIndex_; }
    void setBlockIndex(int64_t index) { blockIndex_ = index; }
    [[nodiscard]] int64_t depth() const { return depth_; }
    void setDepth(int64_t depth) { depth_ = depth; }

private:
    [[nodiscard]] bool isWhole() const;

    bool isMask_ = false;
    std::vector<uint8_t> blockData_;
    int64_t blockIndex_ = 0;
    int64_t depth_ = 4;
    gfx::Rect rect_;
};
