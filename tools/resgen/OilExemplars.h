#pragma once

// The five exemplar atlas images of the oil and clay brushes, painted along
// the exemplar strokes that the engine's tables describe.
//
// "acrylic" is thick paint over white with bristle grooves and ridges lit
// from one side; "acrylic_alpha" its coverage. "playdoh" is clay ribbons
// with cylinder shading over white; "playdoh_alpha" their coverage and
// "playdoh_mask" white on creases and outside the ribbons. The oil programs
// take the paint's lightness relative to the brushes' average luminance, so
// the un-composited paint is set to that mean lightness over the coverage.

#include "platform/gfx/Image.h"

#include <string_view>
#include <vector>

namespace resgen {

inline constexpr float kExemplarAverageLuminance = 42.367802f;

struct ExemplarImage {
    std::string_view name;
    bool rgb; // an RGB JPEG, else a grey one
};

// "acrylic", "acrylic_alpha", "playdoh", "playdoh_alpha", "playdoh_mask".
[[nodiscard]] const std::vector<ExemplarImage>& exemplarImages();

// The named atlas image, 2048 × 2048; nullptr for an unknown name.
[[nodiscard]] gfx::ImagePtr makeExemplarImage(std::string_view name);

// The five atlases side by side, 512 pixels each over mid grey, each with its
// name, for a person to look over.
[[nodiscard]] gfx::ImagePtr makeExemplarContactSheet();

// CIE L* of an sRGB grey level in 0..1, and back.
[[nodiscard]] double lightnessOfGrey(double grey);
[[nodiscard]] double greyOfLightness(double lightness);

} // namespace resgen
