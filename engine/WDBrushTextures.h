#pragma once

// The textures a painting feeds its brush programs from: the generator's
// stamp as an alpha texture, one texture per image name of the generator
// (the last one a canvas-sized tiling for mosaic patterns), and the brush's
// tap stamps. Both caches are valid only for the brush configured last, and
// only while that brush keeps the generator they were made from.
// Main thread, with the shared context current.

#include "engine/WDTexture.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class WDBrush;
class WDStampGenerator;

class WDBrushTextures {
public:
    using TextureList = std::vector<std::shared_ptr<WDTexture>>;
    // Where brush images come from; by default the shared shader tool.
    using ImageSource = std::function<gfx::ImagePtr(const std::string& name)>;

    WDBrushTextures();

    // The stamp texture: rebuilt (and lastBrush set) unless it was made for
    // this very brush on its present generator.
    std::shared_ptr<WDTexture> brushTexture(const std::shared_ptr<WDBrush>& brush);
    // The image textures, reused while the brush is lastBrush on the
    // generator they were made from; rebuilding also refills the brush's tap
    // stamps. A missing image is logged and left out.
    const TextureList& brushTextures(const std::shared_ptr<WDBrush>& brush, gfx::Size canvasSize);

    // The stamp textures of a set-up: t0 is the first image texture, else
    // the stamp texture; t1 the second image texture, when there is one.
    struct StampTextures {
        std::shared_ptr<WDTexture> t0;
        std::shared_ptr<WDTexture> t1;
    };
    StampTextures stampTextures(const std::shared_ptr<WDBrush>& brush, gfx::Size canvasSize);
    // Whether stampTextures would answer textures made earlier for this
    // brush, making none.
    [[nodiscard]] bool holdsStampTextures(const std::shared_ptr<WDBrush>& brush) const;

    [[nodiscard]] std::shared_ptr<WDBrush> lastBrush() const { return lastBrush_.lock(); }
    void setLastBrush(const std::shared_ptr<WDBrush>& brush) { lastBrush_ = brush; }
    // Frees the stamp texture's GL resources and drops it.
    void dropBrushTexture();
    [[nodiscard]] const std::shared_ptr<WDTexture>& currentBrushTexture() const {
        return brushTexture_;
    }
    void setImageSource(ImageSource source) { imageSource_ = std::move(source); }

private:
    [[nodiscard]] bool isLastBrush(const std::shared_ptr<WDBrush>& brush) const;
    // Whether textures made from `madeFrom` still serve the brush.
    [[nodiscard]] bool serves(const std::shared_ptr<WDBrush>& brush,
                              const std::weak_ptr<WDStampGenerator>& madeFrom) const;

    std::shared_ptr<WDTexture> brushTexture_;
    std::unique_ptr<TextureList> brushTexures_;
    std::weak_ptr<WDBrush> lastBrush_;
    // The generators the stamp texture and the image textures were made from:
    // a brush whose tip was replaced needs new ones.
    std::weak_ptr<WDStampGenerator> stampMadeFrom_, imagesMadeFrom_;
    ImageSource imageSource_;
};

// The image tiled from (0, 0) with tiles of its size in points over a new
// premultiplied RGBA image of the size (whole pixels). Nothing for no image,
// an image without area or a size without area.
[[nodiscard]] gfx::ImagePtr patternImageWithImage(const gfx::ImagePtr& image, gfx::Size size);
