#include "canvas/CanvasPaintingBlit.h"

#include "engine/WDLayer.h"
#include "engine/WDPainting.h"

void blitPainting(WDPainting& painting, const GLMatrix& matrix) {
    glEnable(GL_BLEND);
    for (const auto& layer : painting.layers()) {
        if (layer->visible()) layer->blit(matrix);
    }
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
