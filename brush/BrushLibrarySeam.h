#pragma once

// The one place where the brush model reaches the layers built on it: the
// brush library (the shared preview renderer) and the active state (its
// canonical generators). They install their services here when they start;
// until then random brushes are not available and previews are empty.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <functional>
#include <memory>
#include <vector>

class WDBrush;
class WDStampGenerator;

class BrushLibrarySeam {
public:
    using CanonicalGenerators = std::function<std::vector<std::shared_ptr<WDStampGenerator>>()>;
    using PreviewRenderer =
        std::function<gfx::ImagePtr(const std::shared_ptr<WDBrush>& brush, gfx::Size size)>;

    static void setCanonicalGenerators(CanonicalGenerators provider);
    static void setPreviewRenderer(PreviewRenderer renderer);
    static void setVellPreviewRenderer(PreviewRenderer renderer);

    // The active state's canonical generators; empty while none is installed.
    [[nodiscard]] static std::vector<std::shared_ptr<WDStampGenerator>> canonicalGenerators();
    // A stroke of the brush at the size; none while no renderer is installed.
    [[nodiscard]] static gfx::ImagePtr previewImage(const std::shared_ptr<WDBrush>& brush,
                                                    gfx::Size size);
    // The same painted through a preview painting; none while not installed.
    [[nodiscard]] static gfx::ImagePtr vellPreviewImage(const std::shared_ptr<WDBrush>& brush,
                                                        gfx::Size size);
};
