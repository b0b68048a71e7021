/*
 * Picks the loaded image a generator's strokes use as tip.
 */
#include "brushlib/TipPicture.h"

#include "brush/WDStampGenerator.h"
#include "engine/WDShaderTool.h"

gfx::ImagePtr tipPicture(const WDStampGenerator& generator, size_t first) {
    const auto& names = generator.imageNames();
    // For first 0 the order is 0 then 1; for 1 it is 1 then 0.
    for (const size_t index : {first, 1 - first}) {
        if (index >= names.size()) continue;
        if (auto image = WDShaderTool::sharedShader()->recoverOilImageWithName(names[index]))
            return image;
    }
    return nullptr;
}
