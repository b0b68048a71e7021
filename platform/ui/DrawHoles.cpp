/*
 * Picks for a large quad the biggest box inside its reach that one later opaque quad hides, and
 * splits a reach around such a hole into bands, so the hidden middle is not drawn.
 */
#include "platform/ui/DrawHoles.h"

namespace ui {

namespace {

// A hole smaller than this, in pixels or as a share of the quad, saves less
// than the extra draws cost a software rasteriser.
constexpr double kLeastHole = 64 * 64;
constexpr double kLeastShare = 0.25;

} // namespace

PixelBands bandsAround(const PixelBox& reach, const PixelBox& hole) {
    PixelBands bands;
    const PixelBox h = hole.intersection(reach);
    const auto add = [&](const PixelBox& box) {
        // Empty bands are dropped: a hole spanning the full width leaves only the top and bottom
        // bands.
        if (!box.isEmpty()) bands.boxes[size_t(bands.count++)] = box;
    };
    if (h.isEmpty()) {
        add(reach);
        return bands;
    }
    add({reach.x0, reach.y0, reach.x1, h.y0});
    add({reach.x0, h.y0, h.x0, h.y1});
    add({h.x1, h.y0, reach.x1, h.y1});
    add({reach.x0, h.y1, reach.x1, reach.y1});
    return bands;
}

void punchHiddenHoles(std::vector<DrawItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        DrawItem& item = items[i];
        if (item.changesStencil() || item.skipped) continue;
        const double area = item.reach.area();
        if (area < kLeastHole) continue;
        PixelBox best;
        for (size_t k = i + 1; k < items.size(); ++k) {
            const DrawItem& later = items[k];
            if (later.skipped || later.cover.isEmpty()) continue;
            const PixelBox hidden = later.cover.intersection(item.reach);
            // Only the single largest later cover counts; covers are not merged.
            if (hidden.area() > best.area()) best = hidden;
        }
        // For a 200×200 reach (40000 pixels), the hole must reach both 4096 and 10000 pixels.
        if (best.area() >= kLeastHole && best.area() >= kLeastShare * area) item.hole = best;
    }
}

} // namespace ui
