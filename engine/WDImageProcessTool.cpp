#include "engine/WDImageProcessTool.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// One pending pixel of the fill; 16-bit coordinates keep the preallocated
// stack at four bytes a pixel.
struct Entry {
    int16_t x;
    int16_t y;
};

struct FillSize {
    int width;
    int height;
};

// The size as whole pixels when it is positive, fits the work stack and the
// buffer holds that many RGBA pixels.
std::optional<FillSize> checkedFillSize(std::span<const uint8_t> pixels, gfx::Size size) {
    if (!(size.width > 0 && size.height > 0)) return std::nullopt; // also NaN
    if (size.width > WDImageProcessTool::kMaxFillSide ||
        size.height > WDImageProcessTool::kMaxFillSide)
        return std::nullopt;
    FillSize fill{int(size.width), int(size.height)};
    if (fill.width < 1 || fill.height < 1) return std::nullopt;
    if (pixels.size() / 4 / size_t(fill.width) < size_t(fill.height)) return std::nullopt;
    return fill;
}

// Clamped to the edge pixels first, then truncated; NaN counts as 0 since
// truncating it is undefined.
int seedCoordinate(double value, int count) {
    if (std::isnan(value) || value < 0) return 0;
    if (value >= count) return count - 1;
    return int(value);
}

// The strict upper bound on the squared distance: thresh × 64 × 64 × 3 in
// float, truncated. A threshold that is NaN, negative or 0 admits no pixel
// but the seed; one too large for an int saturates.
int thresholdLimit(float thresh) {
    if (!(thresh > 0)) return 0;
    float limit = thresh * 64.0f * 64.0f * 3.0f;
    if (!(limit < 2147483648.0f)) return INT_MAX;
    return int(limit);
}

inline int squaredDistance(const uint8_t* p, const uint8_t* seed) {
    int r = int(p[0]) - seed[0];
    int g = int(p[1]) - seed[1];
    int b = int(p[2]) - seed[2];
    int a = int(p[3]) - seed[3];
    return r * r + g * g + b * b + a * a;
}

// Marks every pixel that passes the membership test with kCandidate, in one
// sequential pass: the walk then reads only the mask, a quarter of the
// pixels' bytes, which keeps its column-wise sweeps inside the cache.
constexpr uint8_t kCandidate = 1;
constexpr uint8_t kInside = 255;

void markCandidates(const uint8_t* pixels, size_t count, const uint8_t* seed, int limit,
                    uint8_t* mask) {
    if (seed[3] >= 8) {
        for (size_t i = 0; i < count; ++i)
            mask[i] = squaredDistance(pixels + i * 4, seed) < limit ? kCandidate : 0;
    } else {
        for (size_t i = 0; i < count; ++i)
            mask[i] = pixels[i * 4 + 3] < 8 ? kCandidate : 0;
    }
}

// Depth-first walk from the seed over the candidates. A pixel is marked
// before it is pushed, so each is pushed at most once and width × height
// entries suffice.
gfx::Rect walk(FillSize size, int seedX, int seedY, uint8_t* mask) {
    const int w = size.width;
    const int h = size.height;
    std::unique_ptr<Entry[]> stack(new Entry[size_t(w) * size_t(h)]);
    size_t top = 0;
    mask[size_t(seedY) * w + seedX] = kInside;
    stack[top++] = {int16_t(seedX), int16_t(seedY)};
    int minX = seedX, maxX = seedX, minY = seedY, maxY = seedY;

    while (top > 0) {
        const Entry entry = stack[top - 1];
        const int x = entry.x;
        const int y = entry.y;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);

        // The first neighbour that joins takes the slot of the entry just
        // taken; the others go on top.
        bool slotTaken = false;
        auto visit = [&](int nx, int ny) {
            uint8_t& cell = mask[size_t(ny) * w + nx];
            if (cell != kCandidate) return;
            cell = kInside;
            const Entry next{int16_t(nx), int16_t(ny)};
            if (slotTaken) {
                stack[top++] = next;
            } else {
                stack[top - 1] = next;
                slotTaken = true;
            }
        };

        if (x > 0 && y > 0 && x < w - 1 && y < h - 1) {
            visit(x - 1, y - 1);
            visit(x, y - 1);
            visit(x + 1, y - 1);
            visit(x + 1, y);
            visit(x + 1, y + 1);
            visit(x, y + 1);
            visit(x - 1, y + 1);
            visit(x - 1, y);
        } else {
            const bool left = x > 0, right = x<w - 1, up = y> 0, down = y < h - 1;
            if (left && up) visit(x - 1, y - 1);
            if (up) visit(x, y - 1);
            if (right && up) visit(x + 1, y - 1);
            if (right) visit(x + 1, y);
            if (right && down) visit(x + 1, y + 1);
            if (down) visit(x, y + 1);
            if (left && down) visit(x - 1, y + 1);
            if (left) visit(x - 1, y);
        }
        // No neighbour joined: the entry taken leaves the stack.
        if (!slotTaken) --top;
    }
    return {double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
}

// The fill shared by both entry points: `limit` bounds the squared distance
// (strictly) for a seed with alpha 8 or more.
gfx::Rect fill(std::span<const uint8_t> pixels, gfx::Size size, gfx::Point point,
               std::unique_ptr<uint8_t[]>* outputPixels, bool outputAlpha, int limit, bool eraser) {
    auto checked = checkedFillSize(pixels, size);
    if (!checked) return gfx::Rect::zero();
    const FillSize fillSize = *checked;
    const int seedX = seedCoordinate(point.x, fillSize.width);
    const int seedY = seedCoordinate(point.y, fillSize.height);
    const size_t count = size_t(fillSize.width) * size_t(fillSize.height);
    uint8_t seed[4];
    std::memcpy(seed, pixels.data() + (size_t(seedY) * fillSize.width + seedX) * 4, 4);

    if (eraser && seed[3] < 4) return gfx::Rect::zero();

    std::unique_ptr<uint8_t[]> mask(new uint8_t[count]);
    markCandidates(pixels.data(), count, seed, limit, mask.get());
    const gfx::Rect bounds = walk(fillSize, seedX, seedY, mask.get());

    if (outputAlpha) {
        for (size_t i = 0; i < count; ++i)
            mask[i] = mask[i] == kInside ? 255 : 0;
    } else {
        std::unique_ptr<uint8_t[]> wide(new uint8_t[count * 4]);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t word = mask[i] == kInside ? 0xFFFFFFFFu : 0u;
            std::memcpy(wide.get() + i * 4, &word, 4);
        }
        mask = std::move(wide);
    }
    if (outputPixels) *outputPixels = std::move(mask);
    return bounds;
}

} // namespace

gfx::Rect
WDImageProcessTool::fillAreaColorForPixelsSizeAtPointColorOutputPixelsOutputAlphaThreshEraser(
    std::span<const uint8_t> pixels, gfx::Size size, gfx::Point point,
    const std::shared_ptr<WDColor>& /*color*/, std::unique_ptr<uint8_t[]>* outputPixels,
    bool outputAlpha, float thresh, bool eraser) {
    return fill(pixels, size, point, outputPixels, outputAlpha, thresholdLimit(thresh), eraser);
}

gfx::Rect WDImageProcessTool::fillAreaColorForPixels(std::span<const uint8_t> pixels,
                                                     gfx::Size size, gfx::Point point,
                                                     const std::shared_ptr<WDColor>& /*color*/,
                                                     std::unique_ptr<uint8_t[]>* outputPixels,
                                                     bool outputAlpha) {
    // At most 63: strictly below 64.
    return fill(pixels, size, point, outputPixels, outputAlpha, 64, false);
}

gfx::Rect WDImageProcessTool::getDirtyRectForPixels(std::span<const uint8_t> pixels, int width,
                                                    int height, int depth) {
    if (width <= 0 || height <= 0 || depth <= 0) return gfx::Rect::zero();
    const size_t rowBytes = size_t(width) * size_t(depth);
    if (pixels.size() / rowBytes < size_t(height)) return gfx::Rect::zero();

    int minX = width, maxX = -1, minY = -1, maxY = -1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* last = pixels.data() + y * rowBytes + (depth - 1);
        int first = 0;
        while (first < width && last[size_t(first) * depth] == 0)
            ++first;
        if (first == width) continue;
        // Only the part of the row outside the columns already known can
        // widen the box.
        int end = width - 1;
        while (end > maxX && last[size_t(end) * depth] == 0)
            --end;
        if (minY < 0) minY = y;
        maxY = y;
        minX = std::min(minX, first);
        maxX = std::max(maxX, end);
    }
    if (minY < 0) return gfx::Rect::zero();
    return {double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
}

sys::Array WDImageProcessTool::frag(std::span<const uint8_t> pixels, int width, int height,
                                    int depth, const std::optional<gfx::Rect>& rect,
                                    bool /*outColor*/) {
    if (width <= 0 || height <= 0 || depth <= 0) return {};
    const size_t count = size_t(width) * size_t(height);
    if (pixels.size() / size_t(depth) < count) return {};

    int x0 = 0, y0 = 0, x1 = width, y1 = height;
    if (rect && !rect->isNull()) {
        auto clampTo = [](double v, int n) {
            return std::isnan(v) ? 0 : int(std::clamp(v, 0.0, double(n)));
        };
        x0 = clampTo(rect->minX(), width);
        y0 = clampTo(rect->minY(), height);
        x1 = clampTo(rect->maxX(), width);
        y1 = clampTo(rect->maxY(), height);
    }

    auto isSet = [&](size_t index) {
        const uint8_t* p = pixels.data() + index * depth;
        return depth == 3 ? (p[0] | p[1] | p[2]) != 0 : p[0] != 0;
    };
    std::vector<uint8_t> visited(count, 0);
    std::vector<size_t> pending;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t start = size_t(y) * width + x;
            if (visited[start] || !isSet(start)) continue;
            visited[start] = 1;
            pending.push_back(start);
            while (!pending.empty()) {
                const size_t index = pending.back();
                pending.pop_back();
                const int px = int(index % width), py = int(index / width);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        const size_t next = size_t(ny) * width + nx;
                        if (visited[next] || !isSet(next)) continue;
                        visited[next] = 1;
                        pending.push_back(next);
                    }
                }
            }
        }
    }
    // The block records are not settled; callers receive an empty list.
    return {};
}
