#include "platform/ui/DrawListChanges.h"

#include <cmath>

namespace ui {

std::optional<PixelBox> pixelsShowingTexels(const DrawItem& item,
                                            const gfx::AffineTransform& toPixels, int width,
                                            int height, const PixelBox& texels) {
    if (texels.isEmpty()) return PixelBox{};
    if (width <= 0 || height <= 0) return std::nullopt;
    const gfx::AffineTransform t = item.toRoot.concat(toPixels);
    for (const double v : {t.a, t.b, t.c, t.d, t.tx, t.ty})
        if (!std::isfinite(v)) return std::nullopt;
    const gfx::Rect& r = item.rect;
    if (item.texelAligned) {
        // Texel (i, j) is pixel (x0 + i, y0 + j), read whole.
        const PixelBox box = pixelAlignedBox(t, r);
        if (!texelsOnPixels(t, r, width, height)) return std::nullopt;
        return PixelBox{box.x0 + texels.x0, box.y0 + texels.y0, box.x0 + texels.x1,
                        box.y0 + texels.y1};
    }
    // Linear filtering reads the two texels nearest a pixel's centre each
    // way: a texel can reach pixels whose centres lie within one texel of
    // it (half of one would do; the rest is room for rounding).
    const double sx = r.width() / width, sy = r.height() / height;
    const gfx::Rect grown{r.minX() + (texels.x0 - 1) * sx, r.minY() + (texels.y0 - 1) * sy,
                          (texels.x1 - texels.x0 + 2) * sx, (texels.y1 - texels.y0 + 2) * sy};
    const gfx::Rect area = t.apply(grown);
    if (!std::isfinite(area.minX()) || !std::isfinite(area.maxX()) || !std::isfinite(area.minY()) ||
        !std::isfinite(area.maxY()))
        return std::nullopt;
    return pixelsTouched(t, grown);
}

std::optional<PixelBox>
pixelsChangedBetween(const std::vector<DrawItem>& before, const std::vector<DrawItem>& now,
                     const std::function<std::optional<PixelBox>(size_t)>& pictureChange) {
    if (before.size() != now.size()) return std::nullopt;
    PixelBox changed;
    for (size_t i = 0; i < now.size(); ++i) {
        if (before[i].picture == now[i].picture) {
            if (!(before[i] == now[i])) return std::nullopt;
            continue;
        }
        DrawItem same = now[i];
        same.picture = before[i].picture;
        if (!(before[i] == same)) return std::nullopt;
        const std::optional<PixelBox> pixels = pictureChange(i);
        if (!pixels) return std::nullopt;
        changed = changed.unionWith(*pixels);
    }
    return changed;
}

} // namespace ui
