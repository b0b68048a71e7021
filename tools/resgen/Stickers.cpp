/*
 * Builds one PNG resource per sticker index below kStickerCount, named sticker<n>, whose lambda
 * captures n by value to draw that sticker at kStickerSide.
 */
#include "tools/resgen/Stickers.h"

#include "tools/resgen/StickerMotifs.h"

#include <string>

namespace resgen {

std::vector<Resource> stickerResources() {
    std::vector<Resource> all;
    for (int n = 0; n < kStickerCount; ++n) {
        const std::string name = "sticker" + std::to_string(n);
        all.push_back({name, name + ".png", Encoding::PNG,
                       [n] { return stickerPicture(n, kStickerSide); }, "stickers"});
    }
    return all;
}

} // namespace resgen
