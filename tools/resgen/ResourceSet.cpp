#include "tools/resgen/ResourceSet.h"

#include "tools/resgen/BrushPictures.h"
#include "tools/resgen/CanvasImages.h"
#include "tools/resgen/GlyphIcons.h"
#include "tools/resgen/Grains.h"
#include "tools/resgen/IntroPictures.h"
#include "tools/resgen/NaturePhotos.h"
#include "tools/resgen/OilExemplars.h"
#include "tools/resgen/Patterns.h"
#include "tools/resgen/StepPadImages.h"
#include "tools/resgen/Stickers.h"
#include "tools/resgen/Tips.h"
#include "tools/resgen/ToolBarImages.h"
#include "tools/resgen/VoronoiPoints.h"

namespace resgen {

namespace {

std::vector<Resource> makeResources() {
    std::vector<Resource> all;
    for (const TipRecipe& tip : tipRecipes()) {
        const std::string name(tip.name);
        all.push_back({name, name + ".png", Encoding::PNG, [&tip, name] {
                           return gfx::Image::create(tip.make(tip.size, seedFor(name)).toGrey());
                       }});
    }
    for (int n = 0; n < kPatternCount; ++n) {
        const std::string name = "pattern" + std::to_string(n);
        all.push_back({name, name + ".png", Encoding::PNG,
                       [n] { return gfx::Image::create(makePattern(n)); }});
    }
    // The grain programs read these grains' colour channels, not their
    // alpha: stored as colour images, they become RGBA textures where grey
    // files would give alpha-only ones, whose colour reads black (the wet
    // fold's grain merge would see no paper at all).
    all.push_back({"grain-small-grey", "grain-small-grey.png", Encoding::PNG,
                   [] { return gfx::Image::create(paperGrain(256).toOpaqueGreyRGBA()); }});
    all.push_back({"grain-pencil", "grain-pencil.png", Encoding::PNG,
                   [] { return gfx::Image::create(pencilGrain(512).toOpaqueGreyRGBA()); }});
    // The painting reads the oil-brush resources, "grain-pencil" among them,
    // as JPEG files it restores from this folder into the documents.
    all.push_back({"grain-pencil", "OilPaintRes/grain-pencil.jpg", Encoding::JPEG,
                   [] { return gfx::Image::create(pencilGrain(512).toOpaqueGreyRGBA()); }});
    for (const ExemplarImage& exemplar : exemplarImages()) {
        const std::string name(exemplar.name);
        all.push_back({name, "OilPaintRes/" + name + ".jpg", Encoding::JPEG,
                       [name] { return makeExemplarImage(name); }});
    }
    all.push_back({"voroni_points2.png", "voroni_points2.png", Encoding::PNG,
                   [] { return gfx::Image::create(makeVoronoiPoints()); }});
    addCanvasImages(all);
    for (auto& resource : stepPadResources())
        all.push_back(std::move(resource));
    for (auto& resource : toolBarResources())
        all.push_back(std::move(resource));
    addGlyphIcons(all);
    for (auto& resource : stickerResources())
        all.push_back(std::move(resource));
    for (auto& resource : introResources())
        all.push_back(std::move(resource));
    for (auto& resource : brushPictureResources())
        all.push_back(std::move(resource));
    for (auto& resource : naturePhotoResources())
        all.push_back(std::move(resource));
    return all;
}

} // namespace

const std::vector<Resource>& allResources() {
    static const std::vector<Resource> resources = makeResources();
    return resources;
}

sys::Expected<std::vector<uint8_t>> encode(const Resource& resource) {
    const gfx::ImagePtr image = resource.make();
    return resource.encoding == Encoding::PNG ? image->encodePNG() : image->encodeJPEG(0.92);
}

} // namespace resgen
