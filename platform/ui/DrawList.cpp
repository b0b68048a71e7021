/*
 * Maps quads in view points to whole-pixel boxes and culls a recorded frame with them. Working
 * back from the last quad, the opaque covers of later quads drop or trim each quad's reach, and
 * clips left with nothing inside are skipped. pixelsTouched rounds outwards, pixelsSurelyInside
 * rounds inwards by pixel centres, and pixelAlignedBox accepts only edges on pixel boundaries.
 */
#include "platform/ui/DrawList.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ui {

namespace {

// Far below a pixel, far above the rounding of the transforms: edges this
// close to a pixel boundary count as on it.
constexpr double kSlack = 1e-3;

// Half the int range keeps differences such as x1 - x0 from overflowing.
int clampToInt(double v) { return int(std::clamp(v, double(INT_MIN / 2), double(INT_MAX / 2))); }

// Trims `reach` where `cover` hides a whole side of it. Answers whether it
// changed.
bool trimBy(PixelBox& reach, const PixelBox& cover) {
    const PixelBox before = reach;
    // Only a cover spanning the reach's full height can cut its left or right side. With reach x
    // 0..100 and cover x -5..30, the reach becomes 30..100; min and max keep x0 ≤ x1.
    if (cover.y0 <= reach.y0 && cover.y1 >= reach.y1) {
        if (cover.x0 <= reach.x0 && cover.x1 > reach.x0) reach.x0 = std::min(cover.x1, reach.x1);
        if (cover.x1 >= reach.x1 && cover.x0 < reach.x1) reach.x1 = std::max(cover.x0, reach.x0);
    }
    if (cover.x0 <= reach.x0 && cover.x1 >= reach.x1) {
        if (cover.y0 <= reach.y0 && cover.y1 > reach.y0) reach.y0 = std::min(cover.y1, reach.y1);
        if (cover.y1 >= reach.y1 && cover.y0 < reach.y1) reach.y1 = std::max(cover.y0, reach.y0);
    }
    return !(reach == before);
}

} // namespace

PixelBox PixelBox::intersection(const PixelBox& o) const {
    PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    if (r.isEmpty()) return {};
    return r;
}

PixelBox PixelBox::unionWith(const PixelBox& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

bool keepsRectanglesUpright(const gfx::AffineTransform& t) {
    // A quarter turn leaves cosines of about 1e-16, not zero.
    constexpr double kZero = 1e-12;
    const auto zero = [](double v) { return std::abs(v) <= kZero; };
    return (zero(t.b) && zero(t.c) && !zero(t.a) && !zero(t.d)) ||
           (zero(t.a) && zero(t.d) && !zero(t.b) && !zero(t.c));
}

PixelBox pixelsTouched(const gfx::AffineTransform& toPixels, const gfx::Rect& rect) {
    if (rect.isEmpty()) return {};
    const gfx::Rect r = toPixels.apply(rect);
    if (!std::isfinite(r.minX()) || !std::isfinite(r.maxX()) || !std::isfinite(r.minY()) ||
        !std::isfinite(r.maxY()))
        return {};
    // A pixel the quad overlaps by less than the slack cannot have its
    // centre inside it.
    const PixelBox box{
        clampToInt(std::floor(r.minX() + kSlack)), clampToInt(std::floor(r.minY() + kSlack)),
        clampToInt(std::ceil(r.maxX() - kSlack)), clampToInt(std::ceil(r.maxY() - kSlack))};
    return box.isEmpty() ? PixelBox{} : box;
}

PixelBox pixelsSurelyInside(const gfx::AffineTransform& toPixels, const gfx::Rect& rect) {
    if (rect.isEmpty() || !keepsRectanglesUpright(toPixels)) return {};
    const gfx::Rect r = toPixels.apply(rect);
    // Pixel x is drawn when its centre x + 0.5 lies inside.
    const PixelBox box{clampToInt(std::ceil(r.minX() - 0.5 + kSlack)),
                       clampToInt(std::ceil(r.minY() - 0.5 + kSlack)),
                       clampToInt(std::ceil(r.maxX() - 0.5 - kSlack)),
                       clampToInt(std::ceil(r.maxY() - 0.5 - kSlack))};
    return box.isEmpty() ? PixelBox{} : box;
}

PixelBox pixelAlignedBox(const gfx::AffineTransform& toPixels, const gfx::Rect& rect) {
    if (rect.isEmpty() || !keepsRectanglesUpright(toPixels)) return {};
    const gfx::Rect r = toPixels.apply(rect);
    const double edges[4] = {r.minX(), r.minY(), r.maxX(), r.maxY()};
    int whole[4];
    for (int i = 0; i < 4; ++i) {
        const double rounded = std::round(edges[i]);
        // An edge more than the slack off a whole pixel rejects the quad, as its box would no
        // longer be exactly the pixels rasterised.
        if (!std::isfinite(rounded) || std::abs(edges[i] - rounded) > kSlack) return {};
        whole[i] = clampToInt(rounded);
    }
    const PixelBox box{whole[0], whole[1], whole[2], whole[3]};
    return box.isEmpty() ? PixelBox{} : box;
}

bool texelsOnPixels(const gfx::AffineTransform& toPixels, const gfx::Rect& rect, int width,
                    int height) {
    // Positive a and d rule out quarter turns and mirroring; a 64×32 picture must then land on a
    // 64×32 pixel box.
    if (!(toPixels.a > 0) || !(toPixels.d > 0)) return false;
    const PixelBox box = pixelAlignedBox(toPixels, rect);
    return !box.isEmpty() && box.x1 - box.x0 == width && box.y1 - box.y0 == height;
}

void cullHiddenDraws(std::vector<DrawItem>& items) {
    std::vector<PixelBox> covers;
    // Walking back to front, covers holds only quads drawn after this one; stencil items neither
    // get trimmed nor add covers.
    for (size_t i = items.size(); i-- > 0;) {
        DrawItem& item = items[i];
        if (item.changesStencil() || item.skipped) continue;
        if (item.reach.isEmpty()) {
            item.skipped = true;
            continue;
        }
        // Trimming by one cover can make another hide a whole side.
        for (bool changed = true; changed && !item.reach.isEmpty();) {
            changed = false;
            for (const PixelBox& cover : covers) {
                if (cover.contains(item.reach)) {
                    item.reach = {};
                    break;
                }
                changed = trimBy(item.reach, cover) || changed;
            }
            item.trimmed = item.trimmed || changed;
        }
        if (item.reach.isEmpty()) {
            item.skipped = true;
            continue;
        }
        // The cover is added only after this item's own culling, so it hides earlier quads, not
        // itself.
        if (!item.cover.isEmpty()) covers.push_back(item.cover);
    }
    // A clip around nothing drawn changes nothing anyone sees.
    for (size_t i = 0; i < items.size(); ++i) {
        DrawItem& push = items[i];
        if (push.kind != DrawItem::Kind::PushClip || push.skipped) continue;
        // When nothing between push and pop draws, the push and everything up to the pop, the pop
        // included, are skipped.
        const size_t end = std::min(push.popIndex, items.size() - 1);
        bool drawsInside = false;
        for (size_t k = i + 1; k < end && !drawsInside; ++k)
            drawsInside = !items[k].changesStencil() && !items[k].skipped;
        if (drawsInside) continue;
        for (size_t k = i; k <= end; ++k)
            items[k].skipped = true;
    }
}

bool drawsCoverWholly(const std::vector<DrawItem>& items, const PixelBox& box) {
    PixelBox rest = box;
    // Trimming by one cover can make another hide a whole side.
    for (bool changed = true; changed && !rest.isEmpty();) {
        changed = false;
        for (const DrawItem& item : items) {
            if (item.skipped || item.cover.isEmpty()) continue;
            // Covers are rescanned until no trim applies, so a box hidden only by several covers
            // together, none of which trims a whole side, is reported as not covered.
            if (item.cover.contains(rest)) return true;
            changed = trimBy(rest, item.cover) || changed;
        }
    }
    return rest.isEmpty();
}

} // namespace ui
