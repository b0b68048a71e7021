/*
 * Bridges the freehand tool to the painting's fill calls: the mask takes the active state's fill
 * type, and the commit first readies the GL context.
 */
#include "canvas/FillStrokeCalls.h"

#include "brush/WDActiveState.h"
#include "canvas/SharedGLState.h"
#include "engine/WDPainting.h"

gfx::Rect prepareFillStroke(WDPainting& painting, gfx::Point point, const WDBrush& brush) {
    return makeFillMask(painting, point, brush, WDActiveState::sharedInstance().colorFillType());
}

bool commitFillStroke(WDPainting& painting, int32_t type, const gfx::Rect& bounds,
                      const std::shared_ptr<WDColor>& color) {
    // Without an active layer or a fill texture the commit is refused before any GL work.
    if (!painting.activeLayer() || !painting.colorFillTexture()) return false;
    painting.makeContextCurrent();
    resetSharedGLState();
    return commitFillMask(painting, type, bounds, color, true);
}
