#pragma once

// The stickers' motifs: each one drawing on the die-cut sticker's grid, in
// three looks (its main paint and a second colour). The first sticker is the
// yellow star; the others run through the motifs once per look, so that
// neighbours in the chooser differ.

#include "tools/resgen/StickerArt.h"

#include <array>
#include <string_view>
#include <vector>

namespace resgen {

struct StickerLook {
    Paint main;
    gfx::Color second;
    gfx::Color third = palette::kSky;
};

struct StickerMotif {
    std::string_view name;
    void (*draw)(StickerArt& art, const StickerLook& look);
    std::array<StickerLook, 3> looks;
};

[[nodiscard]] const std::vector<StickerMotif>& stickerMotifs();

// Sticker `number` (0 … 135) at side × side pixels.
[[nodiscard]] gfx::ImagePtr stickerPicture(int number, double side);

inline constexpr int kStickerCount = 136;

} // namespace resgen
