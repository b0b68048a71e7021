/*
 * Installs two preview renderers into the brush model's seam, once only. Each one points a shared
 * renderer at the brush before asking for an image of the given size.
 */
#include "brushlib/BrushLibraryServices.h"

#include "brush/BrushLibrarySeam.h"
#include "brushlib/WDBrushPreview.h"

#include <mutex>

void installBrushLibraryServices() {
    static std::once_flag once;
    std::call_once(once, [] {
        BrushLibrarySeam::setPreviewRenderer(
            [](const std::shared_ptr<WDBrush>& brush, gfx::Size size) -> gfx::ImagePtr {
                auto* renderer = WDBrushPreview::sharedInstance();
                // With no shared renderer, the preview is null.
                if (!renderer) return nullptr;
                // Setting the brush and rendering must stay paired, since the renderer is shared
                // by every call.
                renderer->setBrush(brush);
                return renderer->previewWithSize(size);
            });
        BrushLibrarySeam::setVellPreviewRenderer(
            [](const std::shared_ptr<WDBrush>& brush, gfx::Size size) -> gfx::ImagePtr {
                auto* renderer = WDBrushPreview::vellSharedInstance();
                renderer->setVellBrush(brush);
                return renderer->vellPreviewWithSize(size);
            });
    });
}
