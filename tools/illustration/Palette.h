#pragma once

// The one palette of the illustrations (stickers, brush pictures, scenes and
// photos), whichever build step draws them: flat fills only, each with the
// darker twin that rims it where it stands as a die-cut sticker. The first
// sticker's yellow and its rim, the interface's ink and accent, and eight
// more.

#include "platform/gfx/Color.h"

namespace illustration {

// A fill and the darker rim drawn round it.
struct Paint {
    gfx::Color fill;
    gfx::Color rim;
};

namespace palette {

inline constexpr gfx::Color kYellow{1.0, 0.78, 0.16};
inline constexpr gfx::Color kRim{0.55, 0.32, 0.05};
inline constexpr gfx::Color kInk{0.18, 0.15, 0.13};
inline constexpr gfx::Color kAccent{0.95, 0.28, 0.12};

inline constexpr gfx::Color kWhite{1.0, 1.0, 1.0};
inline constexpr gfx::Color kSky{0.33, 0.64, 0.93};
inline constexpr gfx::Color kLeaf{0.42, 0.74, 0.29};
inline constexpr gfx::Color kRose{0.97, 0.56, 0.68};
inline constexpr gfx::Color kViolet{0.58, 0.43, 0.85};
inline constexpr gfx::Color kTeal{0.16, 0.68, 0.66};
inline constexpr gfx::Color kCream{1.0, 0.92, 0.76};
inline constexpr gfx::Color kStone{0.72, 0.74, 0.78};

inline constexpr Paint kYellowPaint{kYellow, kRim};
inline constexpr Paint kAccentPaint{kAccent, {0.55, 0.12, 0.04}};
inline constexpr Paint kWhitePaint{kWhite, {0.45, 0.47, 0.52}};
inline constexpr Paint kSkyPaint{kSky, {0.12, 0.30, 0.55}};
inline constexpr Paint kLeafPaint{kLeaf, {0.18, 0.38, 0.10}};
inline constexpr Paint kRosePaint{kRose, {0.62, 0.20, 0.34}};
inline constexpr Paint kVioletPaint{kViolet, {0.28, 0.17, 0.50}};
inline constexpr Paint kTealPaint{kTeal, {0.04, 0.34, 0.33}};
inline constexpr Paint kCreamPaint{kCream, {0.58, 0.44, 0.26}};
inline constexpr Paint kStonePaint{kStone, {0.32, 0.34, 0.38}};
inline constexpr Paint kWoodPaint{kRim, {0.30, 0.16, 0.02}};
inline constexpr Paint kInkPaint{kInk, kInk};

} // namespace palette

} // namespace illustration
