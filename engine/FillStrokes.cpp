/*
 * Builds a fill mask through the painting and later commits it into the active layer. makeFillMask
 * clears the old fill texture and asks the painting for a canvas, layer or full-layer mask. Its
 * callback uploads the mask as the fill texture, cuts it to a visible area and records the bounds.
 * commitFillMask reads that same fill texture, so it must follow makeFillMask.
 */
#include "engine/FillStrokes.h"

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDTexture.h"

namespace {

// The erasing fill is the one type both functions treat differently: it erases in the mask and
// clears through it.
constexpr int32_t kEraseFill = 2001;

} // namespace

bool isFillBrushType(int32_t type) { return type == 2002 || type == 2020 || type == kEraseFill; }

gfx::Rect makeFillMask(WDPainting& painting, gfx::Point point, const WDBrush& brush,
                       int32_t colorFillType) {
    painting.makeContextCurrent();
    // Cleared first, so a fill that produces no mask leaves no stale texture behind.
    painting.setColorFillTexture(nullptr);
    // A brush without a size property fills with strength 0.
    const float strength = brush.sizeProperty() ? brush.sizeProperty()->value() : 0.0f;
    const bool eraser = brush.brushType() == kEraseFill;
    gfx::Rect bounds;
    // Bounds are read after the switch, so they hold what this callback last set. If it is never
    // called, the default rectangle is returned.
    const auto made = [&](std::unique_ptr<uint8_t[]> mask, const gfx::Rect& rect) {
        bounds = rect;
        // With no mask, the reported rectangle stands as given and no texture is made.
        if (!mask) return;
        if (!bounds.isEmpty()) {
            painting.makeContextCurrent();
            painting.setColorFillTexture(
                WDTexture::textureWithPixels(mask.get(), painting.dimensions()));
            const auto& area = painting.activeArea();
            const auto& texture = painting.colorFillTexture();
            // Bounds are cut only when a visible selection area exists, and the area may shrink
            // them.
            if (texture && area && area->visible())
                bounds = painting.applyAreaForTexture(texture->textureName(), bounds);
        }
        bounds = bounds.integral();
    };
    switch (colorFillType) {
    case 1:
        painting.fillMaskOfCanvasAtPoint(point, strength, eraser, made);
        break;
    case 2:
        painting.fillMaskOfLayerAtPoint(point, strength, eraser, made);
        break;
    default:
        painting.fullFillMaskOfActiveLayer(made);
        break;
    }
    return bounds;
}

bool commitFillMask(WDPainting& painting, int32_t type, const gfx::Rect& bounds,
                    const std::shared_ptr<WDColor>& color, bool undoable) {
    const auto layer = painting.activeLayer();
    const auto texture = painting.colorFillTexture();
    // Without an active layer or a fill texture nothing is committed and false is returned.
    if (!layer || !texture) return false;
    painting.makeContextCurrent();
    if (type == kEraseFill) {
        layer->clearWithMask(texture->textureName(), bounds, undoable);
        // The next fill that samples the layer reads the cleared pixels, as
        // after a colour fill.
        painting.setFillData(nullptr);
    } else {
        // With no colour given, the fill paints opaque black.
        const auto paint = color ? color : WDColor::colorWithRed(0, 0, 0, 1);
        layer->commitFillColorStroke(bounds, *paint, false, undoable);
    }
    return true;
}
