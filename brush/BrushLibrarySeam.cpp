/*
 * Keeps three optional service callbacks process-wide in one mutex-guarded record, which the
 * setters can replace at any time. Each getter copies its callback under the lock and calls it
 * after releasing the lock. An unset callback yields an empty generator list or a null image.
 */
#include "brush/BrushLibrarySeam.h"

#include <mutex>

namespace {

struct Services {
    std::mutex mutex;
    BrushLibrarySeam::CanonicalGenerators canonicalGenerators;
    BrushLibrarySeam::PreviewRenderer previewRenderer;
    BrushLibrarySeam::PreviewRenderer vellPreviewRenderer;
};

// A function-local static, built on first use; C++ makes that first build happen once even under
// concurrent calls.
Services& services() {
    static Services shared;
    return shared;
}

} // namespace

void BrushLibrarySeam::setCanonicalGenerators(CanonicalGenerators provider) {
    std::lock_guard lock(services().mutex);
    services().canonicalGenerators = std::move(provider);
}

void BrushLibrarySeam::setPreviewRenderer(PreviewRenderer renderer) {
    std::lock_guard lock(services().mutex);
    services().previewRenderer = std::move(renderer);
}

void BrushLibrarySeam::setVellPreviewRenderer(PreviewRenderer renderer) {
    std::lock_guard lock(services().mutex);
    services().vellPreviewRenderer = std::move(renderer);
}

std::vector<std::shared_ptr<WDStampGenerator>> BrushLibrarySeam::canonicalGenerators() {
    // Copying before the call keeps the mutex free while the provider runs, so the provider can
    // reach this seam without deadlock, and a setter running meanwhile does not disturb the copy
    // in use.
    CanonicalGenerators provider;
    {
        std::lock_guard lock(services().mutex);
        provider = services().canonicalGenerators;
    }
    return provider ? provider() : std::vector<std::shared_ptr<WDStampGenerator>>{};
}

gfx::ImagePtr BrushLibrarySeam::previewImage(const std::shared_ptr<WDBrush>& brush,
                                             gfx::Size size) {
    PreviewRenderer renderer;
    {
        std::lock_guard lock(services().mutex);
        renderer = services().previewRenderer;
    }
    return renderer ? renderer(brush, size) : nullptr;
}

gfx::ImagePtr BrushLibrarySeam::vellPreviewImage(const std::shared_ptr<WDBrush>& brush,
                                                 gfx::Size size) {
    PreviewRenderer renderer;
    {
        std::lock_guard lock(services().mutex);
        renderer = services().vellPreviewRenderer;
    }
    return renderer ? renderer(brush, size) : nullptr;
}
