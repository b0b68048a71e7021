#pragma once

// Operations on drawing colours (gfx::Color) matching those of WDColor.

#include "platform/gfx/Color.h"
#include "platform/sys/Value.h"

// Red, green, blue each a randomFloat(); alpha 1, or 0.5 + 0.5 × a fourth
// randomFloat() with randomAlpha (the fourth value is drawn either way).
[[nodiscard]] gfx::Color randomColor(bool randomAlpha);
// A random hue at saturation 0.69 and brightness 0.75.
[[nodiscard]] gfx::Color saturatedRandomColor();
void getHue(const gfx::Color& color, float& hue, float& saturation, float& brightness);
[[nodiscard]] float hue(const gfx::Color& color);
[[nodiscard]] float saturation(const gfx::Color& color);
[[nodiscard]] float brightness(const gfx::Color& color);
// Red, green, blue, alpha as four native 32-bit floats.
[[nodiscard]] sys::Data shaderValue(const gfx::Color& color);
